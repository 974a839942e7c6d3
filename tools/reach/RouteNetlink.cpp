/*
 * Reads and changes a card's /32 addresses, host routes and neighbour entries through libnl over
 * one rtnetlink socket, which Connect must open before any other call. The readers fetch a fresh
 * list from the kernel each time and stop at the first match. The changes build a libnl object,
 * send it and turn a negative code into text. Adding and removing share the same builders, so a
 * removal describes the same thing as the addition. An address has to be on the computer before a
 * route can name it as its source.
 */
#include "RouteNetlink.h"

#include <cstring>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <memory>
#include <netlink/netlink.h>
#include <netlink/route/addr.h>
#include <netlink/route/link.h>
#include <netlink/route/neighbour.h>
#include <netlink/route/route.h>
#include <sys/socket.h>

namespace {

// Wraps a libnl release function as a unique_ptr deleter, so early returns leak nothing. For the
// "put" functions this gives up one reference; the object lives on while libnl holds another.
template <typename T, void (*Free)(T*)> struct Deleter
{
    void operator()(T* object) const { Free(object); }
};
using Cache = std::unique_ptr<nl_cache, Deleter<nl_cache, nl_cache_free>>;
using Address = std::unique_ptr<nl_addr, Deleter<nl_addr, nl_addr_put>>;
using AddressObject = std::unique_ptr<rtnl_addr, Deleter<rtnl_addr, rtnl_addr_put>>;
using Route = std::unique_ptr<rtnl_route, Deleter<rtnl_route, rtnl_route_put>>;
using Neighbour = std::unique_ptr<rtnl_neigh, Deleter<rtnl_neigh, rtnl_neigh_put>>;

Address HostAddress(const Ipv4Address& address)
{
    Address built(nl_addr_build(AF_INET, address.data(), address.size()));
    if (built) {
        nl_addr_set_prefixlen(built.get(), 32);
    }
    return built;
}

// The length is checked as well as the family, since a default route's destination can have no
// bytes to copy. Nothing compares unequal to every address, so the readers' filters skip such
// entries.
std::optional<Ipv4Address> Ipv4Of(nl_addr* address)
{
    if (address == nullptr || nl_addr_get_family(address) != AF_INET ||
        nl_addr_get_len(address) != 4) {
        return std::nullopt;
    }
    Ipv4Address bytes{};
    std::memcpy(bytes.data(), nl_addr_get_binary_addr(address), 4);
    return bytes;
}

// Returns true on failure, unlike the public methods, which is why they negate it. `error` is left
// alone on success.
bool Failed(int code, const std::string& what, std::string& error)
{
    if (code >= 0) {
        return false;
    }
    error = what + ": " + nl_geterror(code);
    return true;
}

// The kernel's answers when the thing to remove is not there.
bool IsGone(int code)
{
    return code == -NLE_OBJ_NOTFOUND || code == -NLE_NOADDR || code == -NLE_NODEV;
}

// Describes a direct route: link scope and no gateway, so the kernel looks for the destination on
// the card itself. The kernel compares these fields, the source included, when it deletes, so a
// route to the same address with another source is left standing.
Route HostRouteObject(int card, const Ipv4Address& destination, const Ipv4Address& source)
{
    Route route(rtnl_route_alloc());
    rtnl_nexthop* hop = rtnl_route_nh_alloc();
    const Address to = HostAddress(destination);
    const Address from = HostAddress(source);
    // Until the route takes the next hop over, it has no owner and has to be freed by hand.
    if (!route || hop == nullptr || !to || !from) {
        rtnl_route_nh_free(hop);
        return nullptr;
    }
    rtnl_route_set_family(route.get(), AF_INET);
    rtnl_route_set_table(route.get(), RT_TABLE_MAIN);
    rtnl_route_set_scope(route.get(), RT_SCOPE_LINK);
    rtnl_route_set_protocol(route.get(), RTPROT_STATIC);
    rtnl_route_set_type(route.get(), RTN_UNICAST);
    rtnl_route_set_dst(route.get(), to.get());
    rtnl_route_set_pref_src(route.get(), from.get());
    rtnl_route_nh_set_ifindex(hop, card);
    // From here the route owns the next hop and frees it with itself.
    rtnl_route_add_nexthop(route.get(), hop);
    return route;
}

AddressObject HostAddressObject(int card, const Ipv4Address& address)
{
    AddressObject object(rtnl_addr_alloc());
    const Address local = HostAddress(address);
    if (!object || !local) {
        return nullptr;
    }
    rtnl_addr_set_ifindex(object.get(), card);
    rtnl_addr_set_family(object.get(), AF_INET);
    rtnl_addr_set_local(object.get(), local.get());
    rtnl_addr_set_prefixlen(object.get(), 32);
    return object;
}

// Card and address are what identify an entry; PinNeighbour adds the MAC and the state, and a
// removal needs neither.
Neighbour NeighbourObject(int card, const Ipv4Address& address)
{
    Neighbour object(rtnl_neigh_alloc());
    Address destination(nl_addr_build(AF_INET, address.data(), address.size()));
    if (!object || !destination) {
        return nullptr;
    }
    rtnl_neigh_set_ifindex(object.get(), card);
    rtnl_neigh_set_family(object.get(), AF_INET);
    rtnl_neigh_set_dst(object.get(), destination.get());
    return object;
}

constexpr const char* kNoMemory = "out of memory";

} // namespace

// The allocation may fail and a constructor here has no way to report it, so Connect tests for
// null.
RouteNetlink::RouteNetlink() : socket(nl_socket_alloc()) {}

RouteNetlink::~RouteNetlink()
{
    nl_socket_free(socket);
}

bool RouteNetlink::Connect(std::string& error)
{
    if (socket == nullptr) {
        error = kNoMemory;
        return false;
    }
    return !Failed(nl_connect(socket, NETLINK_ROUTE), "cannot open rtnetlink", error);
}

bool RouteNetlink::ReadHostAddress(int card, const Ipv4Address& address,
                                   std::optional<HostAddressState>& found, std::string& error)
{
    // Cleared first, so that an old value cannot survive a failure. The return value tells a
    // failed query from an address that is not there, as in the other two readers.
    found.reset();
    nl_cache* addressCache = nullptr;
    if (Failed(rtnl_addr_alloc_cache(socket, &addressCache), "cannot list the addresses", error)) {
        return false;
    }
    const Cache addresses(addressCache);
    // The kernel's value for a lifetime without end, turned into an empty optional so that nobody
    // counts down from it.
    constexpr std::uint32_t kForever = 0xFFFFFFFFu;
    for (nl_object* o = nl_cache_get_first(addresses.get()); o != nullptr;
         o = nl_cache_get_next(o)) {
        auto* entry = reinterpret_cast<rtnl_addr*>(o);
        if (rtnl_addr_get_ifindex(entry) != card || rtnl_addr_get_prefixlen(entry) != 32 ||
            Ipv4Of(rtnl_addr_get_local(entry)) != address) {
            continue;
        }
        found = HostAddressState{};
        if (const std::uint32_t valid = rtnl_addr_get_valid_lifetime(entry); valid != kForever) {
            found->valid = valid;
        }
        if (const std::uint32_t preferred = rtnl_addr_get_preferred_lifetime(entry);
            preferred != kForever) {
            found->preferred = preferred;
        }
        break;
    }
    return true;
}

bool RouteNetlink::ReadHostRoute(const Ipv4Address& destination, std::optional<HostRoute>& found,
                                 std::string& error)
{
    found.reset();
    nl_cache* routeCache = nullptr;
    if (Failed(rtnl_route_alloc_cache(socket, AF_INET, 0, &routeCache), "cannot list the routes",
               error)) {
        return false;
    }
    const Cache routes(routeCache);
    for (nl_object* o = nl_cache_get_first(routes.get()); o != nullptr; o = nl_cache_get_next(o)) {
        auto* route = reinterpret_cast<rtnl_route*>(o);
        nl_addr* to = rtnl_route_get_dst(route);
        // The table has to be checked because the kernel lists the others too, and its local table
        // holds a /32 route for each of the computer's own addresses.
        if (rtnl_route_get_table(route) != RT_TABLE_MAIN || to == nullptr ||
            nl_addr_get_prefixlen(to) != 32 || Ipv4Of(to) != destination) {
            continue;
        }
        found = HostRoute{};
        found->source = Ipv4Of(rtnl_route_get_pref_src(route));
        // With several next hops the card stays 0, which is no interface's index, so such a route
        // cannot be mistaken for one through a given card.
        if (rtnl_route_get_nnexthops(route) == 1) {
            rtnl_nexthop* hop = rtnl_route_nexthop_n(route, 0);
            found->card = rtnl_route_nh_get_ifindex(hop);
            found->viaGateway = rtnl_route_nh_get_gateway(hop) != nullptr;
        }
        break;
    }
    return true;
}

bool RouteNetlink::ReadNeighbour(int card, const Ipv4Address& address,
                                 std::optional<NeighbourEntry>& found, std::string& error)
{
    found.reset();
    nl_cache* neighbourCache = nullptr;
    if (Failed(rtnl_neigh_alloc_cache(socket, &neighbourCache), "cannot list the neighbours",
               error)) {
        return false;
    }
    const Cache neighbours(neighbourCache);
    for (nl_object* o = nl_cache_get_first(neighbours.get()); o != nullptr;
         o = nl_cache_get_next(o)) {
        auto* neighbour = reinterpret_cast<rtnl_neigh*>(o);
        if (rtnl_neigh_get_ifindex(neighbour) != card ||
            Ipv4Of(rtnl_neigh_get_dst(neighbour)) != address) {
            continue;
        }
        found = NeighbourEntry{};
        // The state is a set of bits, so the permanent one is masked out rather than compared.
        found->permanent = (rtnl_neigh_get_state(neighbour) & NUD_PERMANENT) != 0;
        nl_addr* mac = rtnl_neigh_get_lladdr(neighbour);
        // An entry still being resolved has no MAC, and other link types may have one of another
        // length; the field then stays all zero.
        if (mac != nullptr && nl_addr_get_len(mac) == found->mac.size()) {
            std::memcpy(found->mac.data(), nl_addr_get_binary_addr(mac), found->mac.size());
        }
        break;
    }
    return true;
}

bool RouteNetlink::AddTemporaryAddress(int card, const Ipv4Address& address,
                                       std::chrono::seconds lifetime, std::string& error)
{
    const AddressObject object = HostAddressObject(card, address);
    if (!object) {
        error = kNoMemory;
        return false;
    }
    // The kernel drops the address by itself when this time is up. A renewal sets the time anew
    // and does not add to it: 600 s sent with 200 s left gives 600 s, not 800.
    rtnl_addr_set_valid_lifetime(object.get(), static_cast<std::uint32_t>(lifetime.count()));
    // Traffic to the camera still uses the address, because the route from AddHostRoute names it
    // as its source.
    rtnl_addr_set_preferred_lifetime(object.get(), 0);
    return !Failed(rtnl_addr_add(socket, object.get(), NLM_F_REPLACE), "cannot add the address",
                   error);
}

bool RouteNetlink::AddHostRoute(int card, const Ipv4Address& destination, const Ipv4Address& source,
                                std::string& error)
{
    const Route route = HostRouteObject(card, destination, source);
    if (!route) {
        error = kNoMemory;
        return false;
    }
    // Exclusive, so an equal route that stands already makes the call fail and is not replaced;
    // the address and neighbour calls do replace.
    return !Failed(rtnl_route_add(socket, route.get(), NLM_F_EXCL), "cannot add the host route",
                   error);
}

bool RouteNetlink::PinNeighbour(int card, const Ipv4Address& address, const MacAddress& mac,
                                std::string& error)
{
    const Neighbour neighbour = NeighbourObject(card, address);
    // libnl marks link-layer addresses with the family AF_LLC.
    const Address lladdr(nl_addr_build(AF_LLC, mac.data(), mac.size()));
    if (!neighbour || !lladdr) {
        error = kNoMemory;
        return false;
    }
    rtnl_neigh_set_lladdr(neighbour.get(), lladdr.get());
    // A permanent entry does not age and is not overwritten by ARP replies, so the camera is
    // reached at this MAC until the entry is removed or replaced.
    rtnl_neigh_set_state(neighbour.get(), NUD_PERMANENT);
    return !Failed(rtnl_neigh_add(socket, neighbour.get(), NLM_F_CREATE | NLM_F_REPLACE),
                   "cannot pin the neighbour entry", error);
}

bool RouteNetlink::RemoveAddress(int card, const Ipv4Address& address, std::string& error)
{
    const AddressObject object = HostAddressObject(card, address);
    if (!object) {
        error = kNoMemory;
        return false;
    }
    const int code = rtnl_addr_delete(socket, object.get(), 0);
    // IsGone is asked first, so `error` stays untouched when there was nothing to remove.
    return IsGone(code) || !Failed(code, "cannot remove the address", error);
}

bool RouteNetlink::RemoveHostRoute(int card, const Ipv4Address& destination,
                                   const Ipv4Address& source, std::string& error)
{
    const Route route = HostRouteObject(card, destination, source);
    if (!route) {
        error = kNoMemory;
        return false;
    }
    // The kernel itself drops routes whose source address has left the computer, so after
    // RemoveAddress or an expiry this often finds nothing, which counts as success.
    const int code = rtnl_route_delete(socket, route.get(), 0);
    return IsGone(code) || !Failed(code, "cannot remove the host route", error);
}

// Removes whatever entry the card has for the address, whichever MAC it holds; a caller that must
// spare another's entry has to look with ReadNeighbour first.
bool RouteNetlink::RemoveNeighbour(int card, const Ipv4Address& address, std::string& error)
{
    const Neighbour neighbour = NeighbourObject(card, address);
    if (!neighbour) {
        error = kNoMemory;
        return false;
    }
    const int code = rtnl_neigh_delete(socket, neighbour.get(), 0);
    return IsGone(code) || !Failed(code, "cannot remove the neighbour entry", error);
}
