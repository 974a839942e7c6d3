#pragma once

#include "CameraList.h"
#include "DiscoveryDatagram.h"
#include "NetworkCards.h"

#include <cerrno>
#include <optional>

// Stores every datagram waiting on `socket` (anything with ReplySocket's Receive), each with the
// card it came by. Returns when nothing is waiting, and at a receive error other than an
// oversized datagram: asking again at once would only spin on the same error, so the caller
// goes back to its wait.
template <typename Socket>
void StoreWaitingReplies(const Socket& socket, ReceiveArea& area, CardDirectory& cards,
                         void* context)
{
    unsigned card = 0;
    while (const std::optional<long> received = socket.Receive(area, card)) {
        if (*received < 0 && *received != -EMSGSIZE) {
            return;
        }
        StoreReply(area, *received, context, cards.Find(card));
    }
}
