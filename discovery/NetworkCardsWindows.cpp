/*
 * Lists the cards through GetAdaptersAddresses, which fills one raw buffer with linked adapter
 * records. The records and what they point to live in that buffer, so names and addresses are
 * copied into NetworkCard values before it is released. The up, broadcast and loopback flags are
 * derived from the operational status and the interface type, and cards without an IPv4 address
 * are dropped.
 */
#include "NetworkCards.h"

#include <algorithm>
#include <cstring>
#include <winsock2.h>
#include <ws2tcpip.h>

// The system's network headers declare a type named as ours is; theirs is renamed here.
#define Ipv4Address SystemIpv4Address
#include <iphlpapi.h>
#undef Ipv4Address

namespace {

// GetAdaptersAddresses asks for a bigger buffer when the cards change between two calls.
constexpr ULONG kFirstBufferBytes = 16 * 1024;
constexpr int kReadAttempts = 3;

std::string Utf8(const wchar_t* text)
{
    // With a length of -1 the size counts the terminating zero, so 1 means an empty text and 0 a
    // failure; both give an empty name.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    converted.pop_back();
    return converted;
}

Ipv4Address NetmaskOf(unsigned prefixLength)
{
    // Shifting a 32-bit value by 32 is undefined, so prefix 0 is handled apart, and longer
    // prefixes are capped at 32. Prefix 20 shifts by 12 to 0xFFFFF000, which is 255.255.240.0.
    const std::uint32_t mask =
        prefixLength == 0 ? 0 : ~std::uint32_t{0} << (32 - std::min(prefixLength, 32U));
    return {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
            static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
}

// Windows keeps no broadcast flag; the cards of these kinds carry broadcasts.
bool CarriesBroadcasts(IFTYPE type)
{
    return type == IF_TYPE_ETHERNET_CSMACD || type == IF_TYPE_IEEE80211;
}

} // namespace

std::vector<NetworkCard> ReadNetworkCards()
{
    constexpr ULONG flags =
        GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    std::vector<unsigned char> buffer(kFirstBufferBytes);
    ULONG size = static_cast<ULONG>(buffer.size());
    // Starting out as an overflow lets the loop make its first call.
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < kReadAttempts && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        // A call that overflows stores the size it needs in size, and the next round grows the
        // buffer to that.
        buffer.resize(size);
        result = GetAdaptersAddresses(
            AF_INET, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR) {
        return {};
    }
    std::vector<NetworkCard> cards;
    for (const IP_ADAPTER_ADDRESSES* adapter =
             reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data());
         adapter != nullptr; adapter = adapter->Next) {
        NetworkCard card{.name = Utf8(adapter->FriendlyName),
                         .index = adapter->IfIndex,
                         .up = adapter->OperStatus == IfOperStatusUp,
                         .broadcast = CarriesBroadcasts(adapter->IfType),
                         .loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK,
                         .addresses = {}};
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (address == nullptr || address->sa_family != AF_INET) {
                continue;
            }
            CardAddress entry{.address = {}, .netmask = NetmaskOf(unicast->OnLinkPrefixLength)};
            std::memcpy(entry.address.data(),
                        &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
            card.addresses.push_back(entry);
        }
        if (!card.addresses.empty()) {
            cards.push_back(std::move(card));
        }
    }
    return cards;
}
