#include "FixedAddressCheck.h"

#include "AddressRules.h"
#include "DataExchange.h"
#include "IpAddressCtrl.h"
#include "MessageBox.h"
#include "NetworkCards.h"

#include <algorithm>

namespace {

IpAddressCtrl& FieldOf(const FixedAddressFields& fields, AddressField field)
{
    switch (field) {
    case AddressField::Netmask:
        return fields.netmask;
    case AddressField::Gateway:
        return fields.gateway;
    case AddressField::Ip:
        break;
    }
    return fields.ip;
}

// Whether `ip` lies in a subnet of the card with this name; true when the card is not known,
// since nothing can then be said about it.
bool ReachableByCard(const Ipv4Address& ip, const std::string& interfaceName)
{
    if (interfaceName.empty()) {
        return true;
    }
    const std::vector<NetworkCard> cards = ReadNetworkCards();
    const auto card = std::find_if(cards.begin(), cards.end(),
                                   [&](const NetworkCard& c) { return c.name == interfaceName; });
    return card == cards.end() || InSameSubnet(ip, card->addresses);
}

} // namespace

bool ConfirmFixedAddress(QWidget& window, const FixedAddressFields& fields,
                         const std::array<std::uint8_t, 4>& currentIp,
                         const std::string& interfaceName)
{
    const Ipv4Bytes ip = fields.ip.GetAddress();
    if (const std::optional<AddressProblem> problem =
            CheckNetworkAddresses(ip, fields.netmask.GetAddress(), fields.gateway.GetAddress())) {
        MessageBox::Show(&window, MessageBox::Warning, Latin1Text(problem->message + '.'));
        // As Tab would: the first part of the address selected, so that typing replaces it.
        FieldOf(fields, problem->field).setFocus(Qt::TabFocusReason);
        return false;
    }
    if (ip == currentIp || ReachableByCard(ip, interfaceName)) {
        return true;
    }
    return MessageBox::Ask(&window, QString::fromUtf16(kUnreachableMoveQuestion),
                           MessageBox::kApplicationDisplayName) == MessageBox::Ok;
}
