#pragma once

#include "CameraList.h"
#include "DiscoveryDatagram.h"

#include <string>
#include <vector>

// A found camera as ombrin-discover reports it: the decoded reply of its list entry and the card
// it came by, without the list's links, so that it can be printed after the lock is given back.
struct FoundCamera : DecodedReply, ReplyArrival
{};

// One line per camera: row text, MAC, netmask, gateway, second port, card.
std::string TextLines(const std::vector<FoundCamera>& cameras);

// A JSON array with one object per camera, in the given order.
std::string JsonArray(const std::vector<FoundCamera>& cameras);
