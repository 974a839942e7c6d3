/*
 * Decides whether the process may administer the network, from the effective capability mask in
 * the kernel's status text.
 */
#include "NetAdminCapability.h"

#include <cstdint>
#include <fstream>
#include <linux/capability.h>
#include <sstream>

bool StatusGrantsNetAdmin(const std::string& statusText)
{
    std::istringstream lines(statusText);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("CapEff:", 0) != 0) {
            continue;
        }
        std::istringstream value(line.substr(7));
        std::uint64_t mask = 0;
        value >> std::hex >> mask;
        // The mask has one bit per capability; CAP_NET_ADMIN is number 12, so hexadecimal 1000
        // grants it.
        return !value.fail() && (mask >> CAP_NET_ADMIN & 1) != 0;
    }
    return false;
}

bool ProcessHoldsNetAdmin()
{
    std::ifstream status("/proc/self/status");
    std::ostringstream text;
    text << status.rdbuf();
    return StatusGrantsNetAdmin(text.str());
}
