#include "DeviceSettings.h"
#include "DiscoveryDatagram.h"
#include "HttpClient.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using std::chrono::steady_clock;
constexpr auto kWaitLimit = std::chrono::seconds(10);

// Loopback addresses of this test process, so parallel runs do not meet on one address.
std::string LoopbackAddress(int last)
{
    const auto pid = static_cast<unsigned int>(getpid());
    return "127." + std::to_string(1 + pid % 250) + "." + std::to_string(pid / 250 % 256) + "." +
           std::to_string(last);
}

// The finder's side of discovery: replies arrive on an ephemeral loopback port, which the
// simulator then uses as its discovery port; probes leave from a socket of their own, as a
// finder's do.
class FinderSockets
{
public:
    FinderSockets()
        : replies_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)),
          probes_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(replies_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(replies_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~FinderSockets()
    {
        close(replies_);
        close(probes_);
    }
    FinderSockets(const FinderSockets&) = delete;
    FinderSockets& operator=(const FinderSockets&) = delete;

    std::uint16_t Port() const { return port_; }

    // Sends the probe to the simulator and decodes the first reply, if one comes in time.
    std::optional<DecodedReply> Probe(const std::string& simulator)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port_);
        inet_pton(AF_INET, simulator.c_str(), &to.sin_addr);
        sendto(probes_, DiscoveryProbe.data(), DiscoveryProbe.size(), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
        pollfd ready{replies_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(kWaitLimit / std::chrono::milliseconds(1))) != 1) {
            return std::nullopt;
        }
        ReceiveArea area{};
        const ssize_t size = recv(replies_, area.data(), area.size(), 0);
        return DecodeReply(area, static_cast<long>(size));
    }

private:
    int replies_;
    int probes_;
    std::uint16_t port_ = 0;
};

// ombrin-camsim as a child process whose standard output the test reads line by line.
class Camsim
{
public:
    explicit Camsim(const std::vector<std::string>& args)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> argv{CAMSIM_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);
        if (posix_spawn(&pid_, CAMSIM_PATH, &actions, nullptr, pointers.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    ~Camsim()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }
    Camsim(const Camsim&) = delete;
    Camsim& operator=(const Camsim&) = delete;

    // The exit status once the simulator has ended by itself (its output closes), -1 when it
    // does not end in time.
    int ExitStatus()
    {
        while (WaitForLine(std::regex(".*"))) {
        }
        int status = 0;
        if (!eof_ || waitpid(pid_, &status, 0) != pid_) {
            return -1;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The next output line that matches, or nothing when none comes in time.
    std::optional<std::smatch> WaitForLine(const std::regex& pattern)
    {
        const auto deadline = steady_clock::now() + kWaitLimit;
        for (;;) {
            const std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                line_ = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                std::smatch match;
                if (std::regex_match(line_, match, pattern)) {
                    return match;
                }
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - steady_clock::now());
            pollfd ready{out_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) {
                return std::nullopt;
            }
            char block[512];
            const ssize_t size = read(out_, block, sizeof block);
            if (size <= 0) {
                eof_ = true;
                return std::nullopt;
            }
            pending_.append(block, static_cast<std::size_t>(size));
        }
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool eof_ = false;
    std::string pending_;
    std::string line_; // the match refers into it
};

Ipv4Address Bytes(const std::string& dotted)
{
    return ParseDotted(dotted).value_or(Ipv4Address{});
}

TEST(CamsimProcess, setIpMovesTheCameraInItsRepliesAndItsWebServer)
{
    const std::string first = LoopbackAddress(1);
    const std::string moved = LoopbackAddress(2);
    const std::string logPath =
        testing::TempDir() + "camsim-process-log-" + std::to_string(getpid());
    FinderSockets finder;
    Camsim camsim({"--http", "--camera", "00:11:22:33:44:55," + first + ",255.0.0.0,127.0.0.254,0",
                   "--bind", first, "--port", std::to_string(finder.Port()), "--unicast",
                   "--command-log", logPath, "--auth", "digest", "--auth-user", "admin",
                   "--auth-password", "pw"});

    const auto listening =
        camsim.WaitForLine(std::regex(R"(http 00:11:22:33:44:55 ([0-9.]+):(\d+))"));
    ASSERT_TRUE(listening);
    ASSERT_EQ((*listening)[1], first);
    const int port = std::stoi((*listening)[2]);
    ASSERT_NE(port, 0) << "port 0 binds an ephemeral port";
    ASSERT_TRUE(camsim.WaitForLine(std::regex("ombrin-camsim: .* listening on .*")));

    auto reply = finder.Probe(first);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ip, Bytes(first));
    EXPECT_EQ(reply->httpPort, port) << "the reply carries the real port";

    const std::string base = "http://" + first + ":" + std::to_string(port);
    const ClientReply set =
        CurlGet(base +
                    "/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=manually"
                    "&CameraName=Hall&IP=" +
                    moved + "&Netmask=255.255.0.0&Gateway=" + LoopbackAddress(254),
                ClientAuth::Digest, "admin", "pw");
    ASSERT_EQ(set.status, 200);
    const auto relisted =
        camsim.WaitForLine(std::regex(R"(http 00:11:22:33:44:55 ([0-9.]+):(\d+))"));
    ASSERT_TRUE(relisted);
    EXPECT_EQ((*relisted)[1], moved);
    EXPECT_EQ(std::stoi((*relisted)[2]), port);

    reply = finder.Probe(first);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ip, Bytes(moved));
    EXPECT_EQ(reply->netmask, (Ipv4Address{255, 255, 0, 0}));
    EXPECT_EQ(reply->gateway, Bytes(LoopbackAddress(254)));
    EXPECT_EQ(reply->httpPort, port);

    const std::string movedBase = "http://" + moved + ":" + std::to_string(port);
    EXPECT_EQ(CurlGet(movedBase + "/GetDDNS.cgi", ClientAuth::Digest, "admin", "pw").status, 200);
    EXPECT_FALSE(CurlGet(base + "/GetDDNS.cgi", ClientAuth::Digest, "admin", "pw").connected);

    // Digest: each request is first refused without credentials, then answered.
    std::ifstream in(logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::filesystem::remove(logPath);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(R"("authorized":false,"status":401})"), std::string::npos);
    EXPECT_NE(lines[1].find(R"(["CameraName","Hall"],["IP",")" + moved + R"("])"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find(R"("authorized":true,"status":200})"), std::string::npos);
    EXPECT_EQ(lines[1].find("pw"), std::string::npos) << "the password is never logged";
    EXPECT_NE(lines[3].find(R"("path":"/GetDDNS.cgi")"), std::string::npos);
}

TEST(CamsimProcess, cameraThatCannotListenStopsTheSimulator)
{
    FinderSockets finder;
    // 192.0.2.0/24 is documentation space: no interface of this machine has it.
    Camsim camsim({"--http", "--camera", "00:11:22:33:44:55,192.0.2.77,255.255.255.0,192.0.2.1,0",
                   "--bind", LoopbackAddress(1), "--port", std::to_string(finder.Port())});
    EXPECT_EQ(camsim.ExitStatus(), 1);
}

} // namespace
