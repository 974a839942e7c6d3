#include "ProbeResponder.h"

#include "DiscoveryDatagram.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Largest datagram the simulator reads whole, so that odd probes are shown as they came.
constexpr std::size_t kReceiveLimit = 2048;
// Bytes of a non-probe datagram shown in its line.
constexpr std::size_t kShownBytes = 100;

std::string AddressText(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

std::string HexText(const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : " %02x", bytes[i]);
        text += byte;
    }
    return text;
}

bool IsReply(const std::uint8_t* bytes, std::size_t count)
{
    return count >= kReplyMagic.size() && std::equal(kReplyMagic.begin(), kReplyMagic.end(), bytes);
}

// Datagrams a finder must drop, each with a MAC no simulated camera has, so that one
// wrongly accepted shows up as an extra camera.
std::vector<std::vector<std::uint8_t>> MalformedDatagrams(const ReplyShape& shape)
{
    const auto reply = [&shape](std::uint8_t n, std::size_t length) {
        SimCameraState odd;
        odd.mac = {0xde, 0xad, 0xbe, 0xef, 0x00, n};
        odd.ip = {203, 0, 113, n};
        std::vector<std::uint8_t> bytes = EncodeReply(odd, shape);
        bytes.resize(length, 0x5a);
        return bytes;
    };
    std::vector<std::uint8_t> lowerCase = reply(2, 100);
    std::copy_n("ipcnis", 6, lowerCase.begin());
    std::vector<std::uint8_t> sixthByte = reply(3, 100);
    sixthByte[5] = 'T';
    return {reply(1, 32), lowerCase, sixthByte, reply(4, 101), reply(5, 1500)};
}

class Responder
{
public:
    Responder(const ResponderOptions& options, const SimCameras& cameras, std::FILE* out)
        : options_(options), cameras_(cameras), out_(out)
    {}
    ~Responder()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    bool Open()
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return Fail("socket");
        }
        const int on = 1;
        // Reuse lets a finder on the same host share the discovery port.
        if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0 ||
            setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) < 0) {
            return Fail("setsockopt");
        }
        const sockaddr_in local = Address(options_.bindAddress);
        if (local.sin_family != AF_INET) {
            return Fail("bad bind address " + options_.bindAddress);
        }
        if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0) {
            return Fail("bind " + AddressText(local));
        }
        std::fprintf(out_, "ombrin-camsim: %zu cameras, listening on %s\n", cameras_.size(),
                     AddressText(local).c_str());
        std::fflush(out_);
        return true;
    }

    void Run()
    {
        std::vector<std::uint8_t> bytes(kReceiveLimit);
        int ignored = 0;
        for (int answered = 0;
             options_.exitAfterProbes == 0 || answered < options_.exitAfterProbes;) {
            if (!AnnounceUntilReadable()) {
                continue;
            }
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t received = recvfrom(fd, bytes.data(), bytes.size(), MSG_TRUNC,
                                              reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (received < 0) {
                continue;
            }
            const auto count = static_cast<std::size_t>(received);
            // Cameras' replies, ours included, come back on the shared port; a finder probes
            // from a socket of its own, so whatever comes from the discovery port is no probe.
            if (ntohs(from.sin_port) == options_.port ||
                IsReply(bytes.data(), std::min(count, bytes.size()))) {
                continue;
            }
            const bool probe =
                count == DiscoveryProbe.size() &&
                std::equal(DiscoveryProbe.begin(), DiscoveryProbe.end(), bytes.data());
            std::fprintf(
                out_, "%s from %s, %zu bytes: %s\n", probe ? "probe" : "datagram",
                AddressText(from).c_str(), count,
                HexText(bytes.data(), std::min({count, bytes.size(), kShownBytes})).c_str());
            std::fflush(out_);
            if (probe && ignored < options_.ignoreProbes) {
                ++ignored;
                std::fprintf(out_, "ignored probe %d of %d\n", ignored, options_.ignoreProbes);
                std::fflush(out_);
            } else if (probe) {
                std::this_thread::sleep_for(std::chrono::milliseconds(options_.probeDelayMs));
                lastProber = from;
                std::fprintf(out_, "answered %s: ", AddressText(from).c_str());
                SendReplies(ReplyDestination(from));
                ++answered;
            }
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    // Sends the announcements that fall due until a datagram is waiting; true once one is, false
    // when the wait ended otherwise. Without announcements it returns at once.
    bool AnnounceUntilReadable()
    {
        if (options_.announceEveryMs == 0) {
            return true;
        }
        const Clock::duration period = std::chrono::milliseconds(options_.announceEveryMs);
        const Clock::time_point now = Clock::now();
        if (nextAnnouncement == Clock::time_point{}) {
            nextAnnouncement = now + period;
        } else if (now >= nextAnnouncement) {
            // A late announcement moves the next one on rather than bunching them up.
            nextAnnouncement = std::max(nextAnnouncement + period, now);
            if (!options_.unicast || lastProber) {
                std::fprintf(out_, "announced: ");
                SendReplies(ReplyDestination(lastProber.value_or(sockaddr_in{})));
            }
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextAnnouncement - now);
        pollfd readable{fd, POLLIN, 0};
        return poll(&readable, 1, static_cast<int>(std::max<long>(wait.count(), 0))) == 1;
    }

    // The discovery port of every host, or with `unicast` of the prober.
    sockaddr_in ReplyDestination(const sockaddr_in& prober) const
    {
        sockaddr_in to = prober;
        to.sin_family = AF_INET;
        if (!options_.unicast) {
            to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        }
        to.sin_port = htons(options_.port);
        return to;
    }

    // One reply per camera to `to`, ending the line begun by the caller.
    void SendReplies(const sockaddr_in& to)
    {
        const auto send = [&](const std::vector<std::uint8_t>& datagram) {
            return sendto(fd, datagram.data(), datagram.size(), 0,
                          reinterpret_cast<const sockaddr*>(&to),
                          sizeof to) == static_cast<ssize_t>(datagram.size());
        };
        if (options_.malformed) {
            for (const auto& datagram : MalformedDatagrams(options_.shape)) {
                send(datagram);
            }
        }
        // Encoded before the first send, so that a burst goes out as fast as the socket takes it.
        std::vector<std::vector<std::uint8_t>> replies;
        replies.reserve(cameras_.size());
        for (const auto& camera : cameras_) {
            replies.push_back(EncodeReply(camera->Snapshot(), options_.shape));
        }
        std::size_t sent = 0;
        for (const auto& reply : replies) {
            sent += send(reply) ? 1 : 0;
        }
        std::fprintf(out_, "%zu of %zu replies sent to %s\n", sent, replies.size(),
                     AddressText(to).c_str());
        std::fflush(out_);
    }

    sockaddr_in Address(const std::string& dotted) const
    {
        sockaddr_in address{};
        if (inet_pton(AF_INET, dotted.c_str(), &address.sin_addr) == 1) {
            address.sin_family = AF_INET;
            address.sin_port = htons(options_.port);
        }
        return address;
    }

    bool Fail(const std::string& what) const
    {
        std::fprintf(stderr, "ombrin-camsim: %s: %s\n", what.c_str(), std::strerror(errno));
        return false;
    }

    const ResponderOptions& options_;
    const SimCameras& cameras_;
    std::FILE* out_;
    int fd = -1;
    std::optional<sockaddr_in> lastProber;
    Clock::time_point nextAnnouncement;
};

} // namespace

int RunProbeResponder(const ResponderOptions& options, const SimCameras& cameras, std::FILE* out)
{
    Responder responder(options, cameras, out);
    if (!responder.Open()) {
        return 1;
    }
    responder.Run();
    return 0;
}
