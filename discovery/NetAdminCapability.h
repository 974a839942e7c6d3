#pragma once

#include <string>

// Whether the "CapEff:" line of a /proc/PID/status text holds CAP_NET_ADMIN.
bool StatusGrantsNetAdmin(const std::string& statusText);

// Whether this process may change the network of its namespace: as root, or with the capability
// alone.
bool ProcessHoldsNetAdmin();
