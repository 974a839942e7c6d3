#pragma once

#include "DiscoveryDatagram.h"

#include <string>
#include <vector>

// A found camera as ombrin-discover reports it: the decoded reply of its list entry, without
// the list's links, so that it can be printed after the lock is given back.
using FoundCamera = DecodedReply;

// One line per camera: row text, MAC, netmask, gateway, second port.
std::string TextLines(const std::vector<FoundCamera>& cameras);

// A JSON array with one object per camera, in the given order.
std::string JsonArray(const std::vector<FoundCamera>& cameras);
