#pragma once

#include "AddressRules.h"

#include <functional>
#include <string>
#include <string_view>

class WindowActions;

// The question asked before a camera is moved out of reach of this computer.
inline constexpr std::string_view kUnreachableMoveQuestion =
    "The camera will no longer be reachable from this computer at this address. Continue?";

// The fixed addresses a window is about to send to a camera.
struct FixedAddresses
{
    Ipv4Bytes ip{};
    Ipv4Bytes netmask{};
    Ipv4Bytes gateway{};
};

// Before a fixed address is sent, nothing having been sent yet: refuses addresses that cannot
// work, with a message that names the field and the reason, and then `focusField` with that
// field. Then, when the new IP address differs from `currentIp` and lies outside the subnets of
// the card the camera answered on (`interfaceName`, empty when not known), asks whether to go
// on. True when the addresses may be sent.
bool ConfirmFixedAddress(WindowActions& window, const FixedAddresses& addresses,
                         const Ipv4Bytes& currentIp, const std::string& interfaceName,
                         const std::function<void(AddressField)>& focusField);
