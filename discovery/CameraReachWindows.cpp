#include "CameraReach.h"

// Reaching a camera outside the card's subnet takes a temporary address, a host route and a
// pinned neighbour entry, added by a privileged helper that exists only on Linux. Here the ways
// that the site file's sending uses say so, and nothing is changed on the computer.

namespace {

const char* const kNotHere = "reaching a camera through a temporary address or a pinned "
                             "neighbour entry is not available on Windows yet";

ReachOutcome NotDone()
{
    return {false, {}, kNotHere};
}

} // namespace

ReachOutcome AddCameraReach(const std::string&, const Ipv4Address&, const Ipv4Address&,
                            const std::array<std::uint8_t, 6>&)
{
    return NotDone();
}

ReachOutcome PinCameraReach(const std::string&, const Ipv4Address&,
                            const std::array<std::uint8_t, 6>&)
{
    return NotDone();
}

ReachOutcome RemoveCameraReach(const std::string&, const Ipv4Address&)
{
    return NotDone();
}

std::optional<std::string> WhyNotReachable(const std::string&, const Ipv4Address&,
                                           const std::optional<Ipv4Address>&,
                                           const std::array<std::uint8_t, 6>&)
{
    return kNotHere;
}
