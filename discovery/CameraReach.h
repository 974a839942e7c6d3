#pragma once

#include "Subnet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What one run of the helper ombrin-reach gave.
struct ReachOutcome
{
    bool done = false;
    // For add and renew: the temporary address on the card.
    std::string address;
    // Why it failed, in words for the user.
    std::string error;
};

// Runs ombrin-reach add, pin, renew or remove for a camera on a network card, and waits for it:
// directly when this process holds CAP_NET_ADMIN, otherwise through pkexec, which may ask for the
// administrator's password. Blocks; call from a worker thread.
ReachOutcome AddCameraReach(const std::string& card, const Ipv4Address& camera,
                            const Ipv4Address& netmask, const std::array<std::uint8_t, 6>& mac);
ReachOutcome PinCameraReach(const std::string& card, const Ipv4Address& camera,
                            const std::array<std::uint8_t, 6>& mac);
ReachOutcome RenewCameraReach(const std::string& card, const Ipv4Address& camera);
ReachOutcome RemoveCameraReach(const std::string& card, const Ipv4Address& camera);

// Why the helper cannot be run: this process lacks CAP_NET_ADMIN and pkexec is not installed;
// nothing when it can.
std::optional<std::string> HelperUnavailable();

// Why the helper would not reach the camera on the card: it cannot be run, or it would refuse
// the request, by add with `netmask`, by pin without; nothing when it would. The reasons are the
// helper's own.
std::optional<std::string> WhyNotReachable(const std::string& card, const Ipv4Address& camera,
                                           const std::optional<Ipv4Address>& netmask,
                                           const std::array<std::uint8_t, 6>& mac);

// The helper to run from a program in `programFolder`: the one beside it, or the one a build
// tree holds in tools/reach/ up to three folders above it, else the installed one.
std::string FindReachHelper(const std::string& programFolder);

// The command line that runs `helper` with `arguments`: as it is with CAP_NET_ADMIN, through
// pkexec without.
std::vector<std::string> ReachCommandLine(bool holdsNetAdmin, const std::string& helper,
                                          const std::vector<std::string>& arguments);
