#pragma once

#include <array>
#include <cstdint>
#include <string>

class IpAddressCtrl;
class QWidget;

// The address fields of a window that gives a camera a fixed address.
struct FixedAddressFields
{
    IpAddressCtrl& ip;
    IpAddressCtrl& netmask;
    IpAddressCtrl& gateway;
};

// The text of the question asked before a camera is moved out of reach of this computer.
inline constexpr const char16_t* kUnreachableMoveQuestion =
    u"The camera will no longer be reachable from this computer at this address. Continue?";

// Before a fixed address is sent, nothing having been sent yet: refuses addresses that cannot
// work, with a message that names the field and the reason and the focus put in that field.
// Then, when the new IP address differs from `currentIp` and lies outside the subnets of the
// card the camera answered on (`interfaceName`, empty when not known), asks whether to go on.
// True when the addresses may be sent.
bool ConfirmFixedAddress(QWidget& window, const FixedAddressFields& fields,
                         const std::array<std::uint8_t, 4>& currentIp,
                         const std::string& interfaceName);
