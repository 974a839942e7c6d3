/*
 * Finds out by ARP whether another host holds or wants an IPv4 address. AddressInUse builds one
 * message with ProbeFor, broadcasts it on a single card at fixed intervals and hands what arrives
 * in between to ArpShowsConflict, which judges the bytes alone. The first conflict ends the run.
 * Silence through every interval gives false, while a socket failure gives no answer at all, so
 * callers must keep the two apart.
 */
#include "ArpProbe.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if_arp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kProbes = 3;
constexpr std::chrono::milliseconds kProbeInterval{200};
// An ARP message for IPv4 over Ethernet: the fixed header, two MACs and two addresses.
constexpr std::size_t kArpSize = 28;
// Offsets follow from the layout: 8 bytes of fixed fields, 6 of sender MAC, 4 of sender address
// (14 to 17), 6 of target MAC, then the target address at 24 to 27.
constexpr std::size_t kSenderMac = 8;
constexpr std::size_t kSenderIp = 14;
constexpr std::size_t kTargetIp = 24;

// Owns the descriptor and closes it on every return path; copying is barred because two owners
// would close it twice. A negative descriptor is accepted, so the user must check fd.
class Socket
{
public:
    explicit Socket(int descriptor) : fd(descriptor) {}
    ~Socket()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd;
};

std::array<std::uint8_t, kArpSize> ProbeFor(const Ipv4Address& candidate, const MacAddress& ownMac)
{
    // Zero filling matters: the target MAC is never written and goes out as zeros, being unknown.
    std::array<std::uint8_t, kArpSize> probe{};
    const std::uint16_t header[] = {htons(ARPHRD_ETHER), htons(ETHERTYPE_IP)};
    std::memcpy(probe.data(), header, sizeof header);
    probe[4] = 6;
    probe[5] = 4;
    const std::uint16_t request = htons(ARPOP_REQUEST);
    std::memcpy(probe.data() + 6, &request, sizeof request);
    std::copy(ownMac.begin(), ownMac.end(), probe.begin() + kSenderMac);
    // The sender's address stays 0.0.0.0: a probe claims nothing.
    std::copy(candidate.begin(), candidate.end(), probe.begin() + kTargetIp);
    return probe;
}

} // namespace

bool ArpShowsConflict(std::span<const std::uint8_t> message, const Ipv4Address& candidate,
                      const MacAddress& ownMac)
{
    // Longer messages pass, since short Ethernet frames arrive padded; the subspans below rely on
    // at least 28 bytes.
    if (message.size() < kArpSize) {
        return false;
    }
    const std::uint8_t ethernetIpv4[] = {0, 1, 8, 0, 6, 4};
    if (!std::equal(std::begin(ethernetIpv4), std::end(ethernetIpv4), message.begin())) {
        return false;
    }
    const auto at = [&](std::size_t offset, std::size_t size) {
        return message.subspan(offset, size);
    };
    const auto equals = [](std::span<const std::uint8_t> bytes, const auto& value) {
        return std::equal(bytes.begin(), bytes.end(), value.begin(), value.end());
    };
    if (equals(at(kSenderMac, 6), ownMac)) {
        return false;
    }
    // Holds for requests and replies alike, as either shows the sender using the address.
    if (equals(at(kSenderIp, 4), candidate)) {
        return true;
    }
    const std::uint16_t operation = static_cast<std::uint16_t>(message[6] << 8 | message[7]);
    return operation == ARPOP_REQUEST && equals(at(kSenderIp, 4), Ipv4Address{}) &&
           equals(at(kTargetIp, 4), candidate);
}

std::optional<bool> AddressInUse(int card, const MacAddress& ownMac, const Ipv4Address& candidate,
                                 std::string& error)
{
    // SOCK_DGRAM makes the kernel add and strip the Ethernet header, so both buffers begin at the
    // ARP header.
    const Socket socket(::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ARP)));
    sockaddr_ll local{};
    local.sll_family = AF_PACKET;
    local.sll_protocol = htons(ETH_P_ARP);
    local.sll_ifindex = card;
    // If the socket failed, bind is skipped and errno still tells why.
    if (socket.fd < 0 ||
        bind(socket.fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = std::string("cannot open an ARP socket: ") + std::strerror(errno);
        return std::nullopt;
    }
    sockaddr_ll broadcast = local;
    broadcast.sll_halen = 6;
    std::fill_n(broadcast.sll_addr, 6, 0xff);
    const auto probe = ProbeFor(candidate, ownMac);

    using Clock = std::chrono::steady_clock;
    for (int sent = 0; sent < kProbes; ++sent) {
        if (sendto(socket.fd, probe.data(), probe.size(), 0,
                   reinterpret_cast<const sockaddr*>(&broadcast), sizeof broadcast) < 0) {
            error = std::string("cannot send an ARP probe: ") + std::strerror(errno);
            return std::nullopt;
        }
        // The deadline is fixed per probe, so unrelated ARP traffic cannot stretch the wait.
        const Clock::time_point until = Clock::now() + kProbeInterval;
        for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
            pollfd waiting{socket.fd, POLLIN, 0};
            // Rounded up: with 0.4 ms left, poll waits 1 ms, where 0 would make the loop spin.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
            const int ready = poll(&waiting, 1, static_cast<int>(left));
            if (ready < 0 && errno != EINTR) {
                error = std::string("cannot wait for ARP: ") + std::strerror(errno);
                return std::nullopt;
            }
            if (ready <= 0) {
                continue;
            }
            std::array<std::uint8_t, 1500> message{};
            sockaddr_ll from{};
            socklen_t fromSize = sizeof from;
            // MSG_DONTWAIT keeps a wakeup without a readable message from blocking past the
            // deadline.
            const ssize_t size = recvfrom(socket.fd, message.data(), message.size(), MSG_DONTWAIT,
                                          reinterpret_cast<sockaddr*>(&from), &fromSize);
            // The card's own probes come back on this socket too.
            if (size > 0 && from.sll_pkttype != PACKET_OUTGOING &&
                ArpShowsConflict(std::span(message.data(), static_cast<std::size_t>(size)),
                                 candidate, ownMac)) {
                return true;
            }
        }
    }
    return false;
}
