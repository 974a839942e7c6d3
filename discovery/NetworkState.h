#pragma once

#include "ReachRules.h"

#include <optional>
#include <string>

// The cards of this computer's network namespace, with their addresses, MACs and carrier, and
// the IPv4 routes of its main table, read now; nothing with `error` set when they cannot be read.
std::optional<NetworkState> ReadNetworkState(std::string& error);
