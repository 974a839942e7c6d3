#include "FixedAddressCheck.h"

#include "NetworkCards.h"
#include "WindowActions.h"

#include <algorithm>

namespace {

// Whether `ip` lies in a subnet of the card with this name; true when the card is not known,
// since nothing can then be said about it.
bool ReachableByCard(const Ipv4Bytes& ip, const std::string& interfaceName)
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

bool ConfirmFixedAddress(WindowActions& window, const FixedAddresses& addresses,
                         const Ipv4Bytes& currentIp, const std::string& interfaceName,
                         const std::function<void(AddressField)>& focusField)
{
    if (const std::optional<AddressProblem> problem =
            CheckNetworkAddresses(addresses.ip, addresses.netmask, addresses.gateway)) {
        window.Tell(WindowActions::Warning, problem->message + '.');
        focusField(problem->field);
        return false;
    }
    if (addresses.ip == currentIp || ReachableByCard(addresses.ip, interfaceName)) {
        return true;
    }
    return window.Ask(std::string(kUnreachableMoveQuestion), {});
}
