#include "CameraList.h"

#include "NetworkCards.h"

#include <new>
#include <optional>
#include <utility>

CameraListRecord CameraList;
CameraEntry* SelectedCamera = nullptr;

namespace {

// The entry with this MAC address, appended at the tail when the device is new. Null only when
// memory for a new entry cannot be obtained. Called with listSemaphore held.
CameraEntry* FindOrAppend(const std::array<std::uint8_t, 6>& mac)
{
    for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        if (entry->mac == mac) {
            return entry;
        }
    }
    auto* entry = new (std::nothrow) CameraEntry{};
    if (entry == nullptr) {
        return nullptr;
    }
    if (CameraList.tail == nullptr) {
        CameraList.head = entry;
    } else {
        CameraList.tail->next = entry;
    }
    CameraList.tail = entry;
    return entry;
}

// listIndex and next stay as they are; a short reply clears the ports and the flag's presence
// but leaves the flag's last value.
void Store(CameraEntry& entry, const DecodedReply& reply)
{
    const bool flagByte = entry.flagByte;
    static_cast<DecodedReply&>(entry) = reply;
    if (!reply.hasFlagByte) {
        entry.flagByte = flagByte;
    }
}

} // namespace

void SetCameraCallback(CameraCallback callback)
{
    CameraList.cameraCallback = callback;
}

void ClearCameraList()
{
    CameraEntry* entry = nullptr;
    {
        const CameraListLock lock;
        entry = std::exchange(CameraList.head, nullptr);
        CameraList.tail = nullptr;
        CameraList.lastTouched = nullptr;
    }
    // The detached chain is no longer reachable by anyone, so it is freed outside the lock.
    while (entry != nullptr) {
        delete std::exchange(entry, entry->next);
    }
}

void StoreReply(const std::array<std::uint8_t, 100>& receiveArea, long received, void* context,
                const NetworkCard* arrivalCard)
{
    const std::optional<DecodedReply> reply = DecodeReply(receiveArea, received);
    if (!reply) {
        return;
    }
    ReplyArrival arrival;
    if (arrivalCard != nullptr) {
        arrival.interfaceName = arrivalCard->name;
        arrival.sameSubnet = InSameSubnet(reply->ip, arrivalCard->addresses);
    }
    const CameraListLock lock;
    CameraEntry* entry = FindOrAppend(reply->mac);
    if (entry == nullptr) {
        return;
    }
    Store(*entry, *reply);
    static_cast<ReplyArrival&>(*entry) = std::move(arrival);
    CameraList.lastTouched = entry;
    if (CameraList.cameraCallback != nullptr) {
        CameraList.cameraCallback(context);
    }
}
