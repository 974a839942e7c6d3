#include "ChildProcess.h"
#include "DeviceSettings.h"
#include "DiscoveryDatagram.h"
#include "HttpClient.h"
#include "LoopbackAddress.h"
#include "ReplyBytes.h"
#include "UdpSocket.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(10);

using Mac = std::array<std::uint8_t, 6>;

// The finder's side of discovery: replies arrive on an ephemeral loopback port, which the
// simulator then uses as its discovery port; probes leave from a socket of their own, as a
// finder's do.
class FinderSockets
{
public:
    std::uint16_t Port() const { return replies_.Port(); }

    // Sends the probe to the simulator and decodes the first reply, if one comes in time.
    std::optional<DecodedReply> Probe(const std::string& simulator)
    {
        probes_.SendTo(simulator, Port(), DiscoveryProbe);
        return NextReply();
    }

    // The next reply, decoded, if one comes in time.
    std::optional<DecodedReply> NextReply()
    {
        const auto reply = replies_.Receive(kWaitLimit);
        if (!reply) {
            return std::nullopt;
        }
        const ReceiveArea area = AreaOf(*reply);
        return DecodeReply(area, static_cast<long>(std::min(reply->size(), area.size())));
    }

private:
    UdpSocket replies_;
    UdpSocket probes_;
};

Ipv4Address Bytes(const std::string& dotted)
{
    return ParseDotted(dotted).value_or(Ipv4Address{});
}

TEST(CamsimProcess, setIpMovesTheCameraInItsRepliesAndItsWebServer)
{
    const std::string first = ProcessLoopbackAddress(1);
    const std::string moved = ProcessLoopbackAddress(2);
    const std::string logPath =
        testing::TempDir() + "camsim-process-log-" + std::to_string(getpid());
    FinderSockets finder;
    ChildProcess camsim({CAMSIM_PATH, "--http", "--camera",
                         "00:11:22:33:44:55," + first + ",255.0.0.0,127.0.0.254,0", "--bind", first,
                         "--port", std::to_string(finder.Port()), "--unicast", "--command-log",
                         logPath, "--auth", "digest", "--auth-user", "admin", "--auth-password",
                         "pw"});

    const auto listening = camsim.NextLine(std::regex(R"(http 00:11:22:33:44:55 ([0-9.]+):(\d+))"));
    ASSERT_TRUE(listening);
    ASSERT_EQ((*listening)[1], first);
    const int port = std::stoi((*listening)[2]);
    ASSERT_NE(port, 0) << "port 0 binds an ephemeral port";
    ASSERT_TRUE(camsim.NextLine(std::regex("ombrin-camsim: .* listening on .*")));

    auto reply = finder.Probe(first);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ip, Bytes(first));
    EXPECT_EQ(reply->httpPort, port) << "the reply carries the real port";

    const std::string base = "http://" + first + ":" + std::to_string(port);
    const ClientReply set =
        CurlGet(base +
                    "/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=manually"
                    "&CameraName=Hall&IP=" +
                    moved + "&Netmask=255.255.0.0&Gateway=" + ProcessLoopbackAddress(254),
                ClientAuth::Digest, "admin", "pw");
    ASSERT_EQ(set.status, 200);
    const auto relisted = camsim.NextLine(std::regex(R"(http 00:11:22:33:44:55 ([0-9.]+):(\d+))"));
    ASSERT_TRUE(relisted);
    EXPECT_EQ((*relisted)[1], moved);
    EXPECT_EQ(std::stoi((*relisted)[2]), port);

    reply = finder.Probe(first);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ip, Bytes(moved));
    EXPECT_EQ(reply->netmask, (Ipv4Address{255, 255, 0, 0}));
    EXPECT_EQ(reply->gateway, Bytes(ProcessLoopbackAddress(254)));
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

// Once it has heard a finder, a simulator told to re-announce keeps sending every camera's reply
// to it without being asked again, as other finders' probes make real cameras do.
TEST(CamsimProcess, announcesItsCamerasAgainUnasked)
{
    const std::string address = ProcessLoopbackAddress(1);
    FinderSockets finder;
    ChildProcess camsim({CAMSIM_PATH, "--camera", "00:11:22:33:44:55," + address, "--camera",
                         "00:11:22:33:44:66," + address, "--bind", address, "--port",
                         std::to_string(finder.Port()), "--unicast", "--announce-every", "20"});
    ASSERT_TRUE(camsim.NextLine(std::regex("ombrin-camsim: .* listening on .*")));
    ASSERT_TRUE(finder.Probe(address));
    ASSERT_TRUE(camsim.NextLine(std::regex("answered .*: 2 of 2 replies sent to .*")));

    // The probe's second reply, then five announcements of both cameras, with no probe sent.
    std::vector<Mac> macs;
    for (int reply = 0; reply < 11; ++reply) {
        const auto received = finder.NextReply();
        ASSERT_TRUE(received) << "reply " << reply;
        macs.push_back(received->mac);
    }
    for (std::size_t i = 0; i < macs.size(); ++i) {
        EXPECT_EQ(macs[i][5], i % 2 == 0 ? 0x66 : 0x55) << "reply " << i;
    }
    for (int announcement = 0; announcement < 5; ++announcement) {
        EXPECT_TRUE(camsim.NextLine(std::regex("announced: 2 of 2 replies sent to .*")));
    }
}

TEST(CamsimProcess, cameraThatCannotListenStopsTheSimulator)
{
    FinderSockets finder;
    // 192.0.2.0/24 is documentation space: no interface of this machine has it.
    ChildProcess camsim({CAMSIM_PATH, "--http", "--camera",
                         "00:11:22:33:44:55,192.0.2.77,255.255.255.0,192.0.2.1,0", "--bind",
                         ProcessLoopbackAddress(1), "--port", std::to_string(finder.Port())});
    EXPECT_EQ(camsim.ExitStatus(), 1);
}

} // namespace
