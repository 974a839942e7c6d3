/*
 * Runs the simulated camera's HTTP server on loopback addresses and checks it from the outside.
 * The fixture starts one camera on a port the system picks; tests then send requests through
 * libcurl or as raw bytes. Effects are read back in three places: the reply, the device settings
 * held by the server, and an observer that records listening addresses and applied wireless
 * settings. Configuration has to be complete before Start, and URLs follow the camera's current
 * address, so a test that moves it must build the old URL first.
 */
#include "SimHttpServer.h"

#include "CaseName.h"
#include "HttpClient.h"
#include "LoopbackAddress.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <thread>
#include <unistd.h>

namespace {

// Text that does not parse becomes a value-initialised address instead of an exception, so a
// problem shows up later as a failed listen or comparison.
Ipv4Address LoopbackAddress(std::uint8_t last)
{
    return ParseDotted(ProcessLoopbackAddress(last)).value_or(Ipv4Address{});
}

// Lower-case hex MD5, for answering a Digest challenge by hand.
std::string Md5Hex(const std::string& bytes)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // Two hex digits and the terminating zero that snprintf writes. The leading zero in %02x
        // matters: byte 0x0a must give "0a", or the digest would be too short.
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned int>(digest[i]));
        hex += byte;
    }
    return hex;
}

// The nonce of the Digest challenge in a raw 401 reply; empty when there is none.
std::string ChallengeNonce(const std::string& reply)
{
    const std::string key = "nonce=\"";
    const std::size_t start = reply.find(key);
    if (start == std::string::npos) {
        return {};
    }
    // The search starts behind the opening quote, so nonce="abc" yields abc. Without a closing
    // quote the result is empty, the same as for no challenge.
    const std::size_t end = reply.find('"', start + key.size());
    return end == std::string::npos ? std::string()
                                    : reply.substr(start + key.size(), end - start - key.size());
}

// Collects the server's notifications for later checks. One mutex covers both lists because the
// server may report from another thread while a test reads, and the getters return copies so that
// a test can look at them without holding the lock.
class RecordingObserver : public CameraHttpObserver
{
public:
    void Listening(std::size_t, const Ipv4Address& ip, std::uint16_t port) override
    {
        const std::lock_guard lock(mutex_);
        listening.emplace_back(ip, port);
    }
    void WlanApplied(std::size_t, const WlanSettings& wlan) override
    {
        const std::lock_guard lock(mutex_);
        wlan_.push_back(wlan);
    }
    std::vector<std::pair<Ipv4Address, std::uint16_t>> Listenings() const
    {
        const std::lock_guard lock(mutex_);
        return listening;
    }
    std::vector<WlanSettings> Wlans() const
    {
        const std::lock_guard lock(mutex_);
        return wlan_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Ipv4Address, std::uint16_t>> listening;
    std::vector<WlanSettings> wlan_;
};

// The fields are filled by position: enable, user, password, domain name, proxy, proxy user, proxy
// password, info. The GetDDNS tests spell these values out in their expected bodies, so a change
// here must be made there too.
DdnsSettings SampleDdns()
{
    return {true,    "alice", "s3cret", "cam.example.net", "proxy.example.net:3128",
            "puser", "ppass", "online"};
}

class SimHttpServerTest : public testing::Test
{
protected:
    // Takes the configuration by value and moves it into the server. The camera is added before
    // the server starts, with port 0 so that the system chooses a free port and parallel runs do
    // not collide.
    void Start(HttpServerConfig config = {})
    {
        DeviceSettings settings;
        settings.wlan.ip = LoopbackAddress(1);
        settings.wlan.netmask = {255, 0, 0, 0};
        settings.ddns = SampleDdns();
        server = std::make_unique<SimHttpServer>(std::move(config), observer);
        server->AddCamera({"00:11:22:33:44:55", 0, settings});
        server->Start();
    }
    // Reads the settings anew on each call, so Url and Raw aim at the new address as soon as a
    // SetIP has been stored.
    std::string Ip() const { return FormatDotted(server->Settings(0).wlan.ip); }
    std::uint16_t Port() const { return server->Port(0); }
    std::string Url(const std::string& target) const
    {
        return "http://" + Ip() + ":" + std::to_string(Port()) + target;
    }
    std::string Raw(const std::string& bytes) const { return RawExchange(Ip(), Port(), bytes); }

    // Declared before the server, which is therefore destroyed first and cannot report to an
    // observer that is already gone.
    RecordingObserver observer;
    std::unique_ptr<SimHttpServer> server;
};

TEST_F(SimHttpServerTest, ephemeralPortIsReportedToTheObserver)
{
    Start();
    ASSERT_NE(Port(), 0);
    const auto listenings = observer.Listenings();
    // Stops here on a wrong count, since the lines below index the list.
    ASSERT_EQ(listenings.size(), 1u);
    EXPECT_EQ(listenings[0].first, LoopbackAddress(1));
    EXPECT_EQ(listenings[0].second, Port());
}

struct RouteCase
{
    const char* name;
    std::string target;
    long status;
};

// Test names carry the row name; the bytes of the row say nothing.
void PrintTo(const RouteCase& row, std::ostream* out)
{
    *out << row.name;
}

// Adds the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class Routing : public SimHttpServerTest, public testing::WithParamInterface<RouteCase>
{};

TEST_P(Routing, answersWithTheStatusOfTheCommand)
{
    Start();
    const ClientReply reply = CurlGet(Url(GetParam().target));
    ASSERT_TRUE(reply.connected);
    EXPECT_EQ(reply.status, GetParam().status);
    // Refusals must carry a text as well, so this holds for the 400 and 404 rows too.
    EXPECT_FALSE(reply.body.empty());
}

// A parameter belongs to the Cmd before it, so one that comes first has no owner and the request
// is refused. SetDDNS refuses Enable=1, although GetDDNS prints the setting as 1: requests use the
// words true and false.
INSTANTIATE_TEST_SUITE_P(
    Targets, Routing,
    testing::Values(RouteCase{"root", "/", 200}, RouteCase{"unknownPath", "/Status.cgi", 404},
                    RouteCase{"pathIsCaseSensitive", "/cmd.cgi?Cmd=Reboot.cgi", 404},
                    RouteCase{"cmdWithoutQuery", "/Cmd.cgi", 400},
                    RouteCase{"parameterBeforeCmd", "/Cmd.cgi?RebootNow=1&Cmd=Reboot.cgi", 400},
                    RouteCase{"unknownSubCommand", "/Cmd.cgi?Cmd=Format.cgi", 400},
                    RouteCase{"unknownInterface", "/Cmd.cgi?Cmd=SetIP.cgi&Interface=eth2", 400},
                    RouteCase{"badAddress", "/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&IP=10.0.0",
                              400},
                    RouteCase{"reboot", "/Cmd.cgi?Cmd=Reboot.cgi&RebootNow=1", 200},
                    RouteCase{"pppoeWithoutAction", "/PPPoE.cgi?User=bob", 400},
                    RouteCase{"unknownPppoeAction", "/PPPoE.cgi?Action=Dial", 400},
                    RouteCase{"pppoeDisconnect", "/PPPoE.cgi?Action=Disconnect", 200},
                    RouteCase{"getDdns", "/GetDDNS.cgi", 200},
                    RouteCase{"setDdnsBadEnable", "/SetDDNS.cgi?Enable=1", 400},
                    RouteCase{"brokenEscape", "/SetDDNS.cgi?User=%4", 400}),
    CaseName());

// A browser opened on the camera, as the finder's double-click does, shows which camera it is.
TEST_F(SimHttpServerTest, homePageNamesTheCamera)
{
    Start();
    const ClientReply reply = CurlGet(Url("/"));
    ASSERT_TRUE(reply.connected);
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("<html"), std::string::npos);
    EXPECT_NE(reply.body.find("MAC address: 00:11:22:33:44:55"), std::string::npos);
    EXPECT_NE(reply.body.find("Address: " + Ip() + ":" + std::to_string(Port())),
              std::string::npos);
    // The raw request shows the header, which ClientReply does not keep.
    EXPECT_NE(Raw("GET / HTTP/1.0\r\n\r\n").find("Content-Type: text/html"), std::string::npos);
}

// A slow camera answers no sooner than its delay, and a request put aside answers in the end.
TEST_F(SimHttpServerTest, answerDelayHoldsEveryReply)
{
    HttpServerConfig config;
    // Well below the client's limit of 5 seconds, or the transfer would fail before the held
    // answer arrives.
    config.answerDelay = std::chrono::milliseconds(300);
    Start(std::move(config));
    const auto start = std::chrono::steady_clock::now();
    const ClientReply reply = CurlGet(Url("/GetDDNS.cgi"));
    // Only the lower bound is checked, because a loaded machine may take any amount longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    ASSERT_TRUE(reply.connected);
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("User = "), std::string::npos);
}

TEST_F(SimHttpServerTest, chainedSubCommandsEachApplyTheirOwnParameters)
{
    Start();
    // Three commands in one query, each owning the parameters up to the next Cmd. The Pass value
    // contains an encoded "&Cmd=Reboot.cgi&RebootNow=1", which must stay data and not turn into a
    // second reboot.
    const ClientReply reply = CurlGet(
        Url("/Cmd.cgi?Cmd=SetIP.cgi&Interface=eth1&Enable=true&IPWay=manually&DNS0=192.0.2.53"
            "&DNS1=&DNS2=dns%20three&Cmd=Reboot.cgi&RebootNow=1&Cmd=PPPoE.cgi&Action=Set"
            "&User=bob&Pass=x%26Cmd%3DReboot.cgi%26RebootNow%3D1&Mail=false&MailServer="
            "&ConnectOnBoot=true"));
    ASSERT_TRUE(reply.connected);
    ASSERT_EQ(reply.status, 200);

    const DeviceSettings settings = server->Settings(0);
    EXPECT_EQ(settings.eth.ipWay, "manually");
    // DNS1 is sent empty and stays empty, and %20 becomes a blank; the server entries are kept as
    // text and not checked as addresses.
    EXPECT_EQ(settings.eth.dns, (std::array<std::string, 3>{"192.0.2.53", "", "dns three"}));
    // A count of 1 proves that the reboot hidden in the password was not carried out.
    EXPECT_EQ(settings.rebootCount, 1);
    // User, Pass, Mail, MailServer and ConnectOnBoot make five. Action selects the operation and
    // is not stored with the account.
    ASSERT_EQ(settings.pppoe.account.size(), 5u);
    EXPECT_EQ(settings.pppoe.account[0].key, "User");
    EXPECT_EQ(settings.pppoe.account[1].key, "Pass");
    EXPECT_EQ(settings.pppoe.account[1].value, "x&Cmd=Reboot.cgi&RebootNow=1");
    EXPECT_EQ(settings.pppoe.account[4].key, "ConnectOnBoot");
    // Action=Set only stores the account; ConnectOnBoot=true does not bring up the line either.
    EXPECT_FALSE(settings.pppoe.connected);
    EXPECT_EQ(settings.wlan.ip, LoopbackAddress(1)) << "eth1 leaves the wireless side alone";
    EXPECT_TRUE(observer.Wlans().empty());
}

TEST_F(SimHttpServerTest, refusedSubCommandLeavesEveryEarlierOneUnapplied)
{
    Start();
    // The first two commands are valid and only the third is unknown. The whole chain must
    // therefore be checked before anything is applied, or the DNS entry and the reboot would
    // already have happened.
    const ClientReply reply = CurlGet(
        Url("/Cmd.cgi?Cmd=SetIP.cgi&Interface=eth1&DNS0=192.0.2.53&Cmd=Reboot.cgi&RebootNow=1"
            "&Cmd=Format.cgi"));
    ASSERT_TRUE(reply.connected);
    EXPECT_EQ(reply.status, 400);
    const DeviceSettings settings = server->Settings(0);
    EXPECT_EQ(settings.eth.dns[0], "");
    EXPECT_EQ(settings.rebootCount, 0);
}

TEST_F(SimHttpServerTest, pppoeConnectAndDisconnectSwitchTheLine)
{
    Start();
    ASSERT_EQ(CurlGet(Url("/PPPoE.cgi?Action=Connect&User=bob&Pass=pw")).status, 200);
    DeviceSettings settings = server->Settings(0);
    EXPECT_TRUE(settings.pppoe.connected);
    // Connect stores the account it was sent and switches the line in one step: User and Pass,
    // without Action.
    ASSERT_EQ(settings.pppoe.account.size(), 2u);
    EXPECT_EQ(settings.pppoe.account[1].value, "pw");

    ASSERT_EQ(CurlGet(Url("/PPPoE.cgi?Action=Disconnect")).status, 200);
    // The local copy does not follow the server, so it has to be read again after each request.
    settings = server->Settings(0);
    EXPECT_FALSE(settings.pppoe.connected);
    EXPECT_EQ(settings.pppoe.account.size(), 2u) << "Disconnect keeps the account";
}

TEST_F(SimHttpServerTest, wlanSetIpMovesTheCameraToItsNewAddress)
{
    Start();
    // Built before the move, because Url gives the new address afterwards.
    const std::string oldUrl = Url("/GetDDNS.cgi");
    const Ipv4Address moved = LoopbackAddress(2);
    const ClientReply reply =
        CurlGet(Url("/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true"
                    "&IPWay=manually&CameraName=Front%20door&IP=" +
                    FormatDotted(moved) + "&Netmask=255.255.255.0&Gateway=127.0.0.254"));
    // The client is still connected to the old address, so the answer has to get out before that
    // listener disappears.
    ASSERT_TRUE(reply.connected);
    ASSERT_EQ(reply.status, 200);

    // Nothing waits here, so the server must have moved and told the observer by the time the
    // client has its complete reply.
    const auto wlans = observer.Wlans();
    ASSERT_EQ(wlans.size(), 1u);
    EXPECT_EQ(wlans[0].cameraName, "Front door");
    EXPECT_EQ(wlans[0].ipWay, "manually");
    EXPECT_EQ(wlans[0].ip, moved);
    EXPECT_EQ(wlans[0].netmask, (Ipv4Address{255, 255, 255, 0}));
    EXPECT_EQ(wlans[0].gateway, (Ipv4Address{127, 0, 0, 254}));
    const auto listenings = observer.Listenings();
    // The first entry comes from Start, the second from the move.
    ASSERT_EQ(listenings.size(), 2u);
    EXPECT_EQ(listenings[1].first, moved);
    EXPECT_EQ(listenings[1].second, Port()) << "the port stays";

    EXPECT_EQ(CurlGet(Url("/GetDDNS.cgi")).status, 200);
    EXPECT_FALSE(CurlGet(oldUrl).connected) << "nobody listens on the old address";
}

// A camera that takes its new address at once drops the connection of the SetIP; it moved all
// the same, and a SetIP that is refused is still answered.
TEST_F(SimHttpServerTest, dropSetIpClosesTheConnectionOfAMoveItCarriedOut)
{
    HttpServerConfig config;
    config.dropSetIp = true;
    Start(std::move(config));
    const Ipv4Address moved = LoopbackAddress(2);
    // An address of three parts is refused with 400. It moves nothing, so the later count of one
    // applied setting still holds.
    EXPECT_EQ(CurlGet(Url("/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&IP=10.0.0")).status, 400);
    const ClientReply reply =
        CurlGet(Url("/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=manually&IP=" +
                    FormatDotted(moved) + "&Netmask=255.255.255.0&Gateway=127.0.0.254"));
    // The connection ends without a status, which CurlGet reports as not connected. The observer
    // and the request to the new address then prove that the move took place anyway.
    EXPECT_FALSE(reply.connected);
    ASSERT_EQ(observer.Wlans().size(), 1u);
    EXPECT_EQ(observer.Wlans()[0].ip, moved);
    EXPECT_EQ(CurlGet(Url("/GetDDNS.cgi")).status, 200) << "the camera answers at its new address";
}

// A camera that takes its time to restart its network answers a SetIP, carries it out, and
// only later answers at its new address: until then it is still where it was.
TEST_F(SimHttpServerTest, moveDelayMovesTheCameraLaterThanItsAnswer)
{
    HttpServerConfig config;
    // Long enough for the checks up to the request to the old address to finish before the move,
    // and short enough for the polling loop further down.
    config.moveDelay = std::chrono::milliseconds(1500);
    Start(std::move(config));
    const std::string oldUrl = Url("/GetDDNS.cgi");
    const Ipv4Address moved = LoopbackAddress(2);
    const ClientReply reply =
        CurlGet(Url("/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=manually&IP=" +
                    FormatDotted(moved) + "&Netmask=255.255.255.0&Gateway=127.0.0.254"));
    ASSERT_TRUE(reply.connected);
    EXPECT_EQ(reply.status, 200);
    // Settings change with the answer while the listener stays behind. From here on Url already
    // points at the new address, so the next request needs oldUrl.
    EXPECT_EQ(server->Settings(0).wlan.ip, moved) << "carried out as it was answered";
    EXPECT_TRUE(observer.Wlans().empty()) << "not moved yet";
    EXPECT_EQ(CurlGet(oldUrl).status, 200) << "still at its old address";

    const auto start = std::chrono::steady_clock::now();
    // Polls every 20 ms and gives up after 10 seconds, so a move that never comes ends in a failed
    // assertion instead of a hang.
    while (observer.Wlans().empty() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(observer.Wlans().size(), 1u);
    EXPECT_EQ(observer.Wlans()[0].ip, moved);
    EXPECT_EQ(CurlGet(Url("/GetDDNS.cgi")).status, 200) << "the camera answers at its new address";
    EXPECT_FALSE(CurlGet(oldUrl).connected) << "nobody listens on the old address";
}

TEST_F(SimHttpServerTest, wlanSetIpToTheSameAddressKeepsListening)
{
    Start();
    // The wireless settings are applied and reported as usual, but the address is the current one,
    // so no second listener is opened and the count of listenings stays at 1.
    ASSERT_EQ(CurlGet(Url("/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&IPWay=dhcp&IP=" + Ip())).status,
              200);
    EXPECT_EQ(observer.Wlans().size(), 1u);
    EXPECT_EQ(observer.Listenings().size(), 1u);
    EXPECT_EQ(CurlGet(Url("/GetDDNS.cgi")).status, 200);
}

struct DdnsReplyCase
{
    const char* name;
    bool crlf;
    std::string body;
};

// Test names carry the row name; the bytes of the row say nothing.
void PrintTo(const DdnsReplyCase& row, std::ostream* out)
{
    *out << row.name;
}

// Runs the same settings through both line endings that the configuration can select.
class GetDdnsReply : public SimHttpServerTest, public testing::WithParamInterface<DdnsReplyCase>
{};

TEST_P(GetDdnsReply, listsEverySettingOnItsOwnLine)
{
    HttpServerConfig config;
    config.ddnsCrlf = GetParam().crlf;
    Start(config);
    const ClientReply reply = CurlGet(Url("/GetDDNS.cgi"));
    ASSERT_EQ(reply.status, 200);
    // Compares the whole body, so the order of the lines, the blanks around the equals signs and
    // the line end after Info are all fixed.
    EXPECT_EQ(reply.body, GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, GetDdnsReply,
    testing::Values(DdnsReplyCase{"lineFeed", false,
                                  "Enable = 1\nUser = alice\nPass = s3cret\n"
                                  "DomainName = cam.example.net\nProxy = proxy.example.net:3128\n"
                                  "ProxyUser = puser\nProxyPass = ppass\nInfo = online\n"},
                    DdnsReplyCase{"carriageReturnLineFeed", true,
                                  "Enable = 1\r\nUser = alice\r\nPass = s3cret\r\n"
                                  "DomainName = cam.example.net\r\n"
                                  "Proxy = proxy.example.net:3128\r\nProxyUser = puser\r\n"
                                  "ProxyPass = ppass\r\nInfo = online\r\n"}),
    CaseName());

TEST_F(SimHttpServerTest, setDdnsAppliesDecodedValuesAndKeepsInfo)
{
    Start();
    // The values are decoded but not trimmed: %20p%20 keeps both blanks, which is why two follow
    // "Pass =" in the expected body. An empty DomainName clears the old one, and Info is accepted
    // without an error but keeps its value.
    ASSERT_EQ(CurlGet(Url("/SetDDNS.cgi?Enable=false&User=a%26b%3Dc&Pass=%20p%20&DomainName="
                          "&Proxy=%23x&ProxyUser=%C3%A9&ProxyPass=100%25&Info=ignored"))
                  .status,
              200);
    const ClientReply reply = CurlGet(Url("/GetDDNS.cgi"));
    EXPECT_EQ(reply.body, "Enable = 0\nUser = a&b=c\nPass =  p \nDomainName = \nProxy = #x\n"
                          "ProxyUser = \xc3\xa9\nProxyPass = 100%\nInfo = online\n");
}

// The status also tells whether the request may take effect: 200 means the setting changes, 401
// that it keeps its starting value.
struct AuthCase
{
    const char* name;
    AuthScheme serverScheme;
    ClientAuth clientScheme;
    std::string password;
    long status;
};

// Test names carry the row name; the bytes of the row say nothing.
void PrintTo(const AuthCase& row, std::ostream* out)
{
    *out << row.name;
}

class Authentication : public SimHttpServerTest, public testing::WithParamInterface<AuthCase>
{};

TEST_P(Authentication, letsOnlyTheConfiguredCredentialsThrough)
{
    HttpServerConfig config;
    // The colon in the password is deliberate test data. Basic sends user and password joined by a
    // colon, so "admin:pa:ss word" must be split at the first one only.
    config.auth = {GetParam().serverScheme, "admin", "pa:ss word"};
    Start(config);
    const ClientReply reply = CurlGet(Url("/SetDDNS.cgi?User=changed"), GetParam().clientScheme,
                                      "admin", GetParam().password);
    ASSERT_TRUE(reply.connected);
    EXPECT_EQ(reply.status, GetParam().status);
    // A refused request must leave the user at alice, the value from SampleDdns; a 401 alone would
    // not show that nothing was applied.
    EXPECT_EQ(server->Settings(0).ddns.user, GetParam().status == 200 ? "changed" : "alice");
}

// The wrong passwords are near misses: one is cut off after "pa:ss", the other differs in its last
// letter. The last row sends the right password by the wrong scheme and is still refused.
INSTANTIATE_TEST_SUITE_P(
    Schemes, Authentication,
    testing::Values(
        AuthCase{"noneNeeded", AuthScheme::None, ClientAuth::None, "", 200},
        AuthCase{"basicRight", AuthScheme::Basic, ClientAuth::Basic, "pa:ss word", 200},
        AuthCase{"basicWrong", AuthScheme::Basic, ClientAuth::Basic, "pa:ss", 401},
        AuthCase{"basicMissing", AuthScheme::Basic, ClientAuth::None, "", 401},
        AuthCase{"digestRight", AuthScheme::Digest, ClientAuth::Digest, "pa:ss word", 200},
        AuthCase{"digestWrong", AuthScheme::Digest, ClientAuth::Digest, "pa:ss wore", 401},
        AuthCase{"digestMissing", AuthScheme::Digest, ClientAuth::None, "", 401},
        AuthCase{"basicToDigestServer", AuthScheme::Digest, ClientAuth::Basic, "pa:ss word", 401}),
    CaseName());

TEST_F(SimHttpServerTest, answersInHttp10AndClosesEvenAKeepAliveConnection)
{
    Start();
    // HTTP/1.1 connections stay open by default, and this request does not ask for a close.
    // RawExchange reads until the server closes, so the server has to end the connection itself.
    const std::string reply = Raw("GET /GetDDNS.cgi HTTP/1.1\r\nHost: camera\r\n\r\n");
    EXPECT_TRUE(reply.starts_with("HTTP/1.0 200 OK\r\n")) << reply;
    EXPECT_NE(reply.find("\r\nConnection: close\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\r\nContent-Type: text/plain\r\n"), std::string::npos) << reply;
    // Checks the end of the reply, so the blank line must be followed by this body and nothing
    // after it.
    EXPECT_TRUE(reply.ends_with("\r\n\r\nEnable = 1\nUser = alice\nPass = s3cret\n"
                                "DomainName = cam.example.net\nProxy = proxy.example.net:3128\n"
                                "ProxyUser = puser\nProxyPass = ppass\nInfo = online\n"))
        << reply;
}

TEST_F(SimHttpServerTest, digestChallengeAsksForMd5WithQopAuth)
{
    HttpServerConfig config;
    config.auth = {AuthScheme::Digest, "admin", "secret"};
    Start(config);
    const std::string reply = Raw("GET /GetDDNS.cgi HTTP/1.0\r\n\r\n");
    EXPECT_EQ(RawStatus(reply), 401);
    const std::string header = "\r\nWWW-Authenticate: Digest ";
    const std::size_t start = reply.find(header);
    ASSERT_NE(start, std::string::npos) << reply;
    // Adding 2 skips the line break that the search text starts with; otherwise the search for the
    // end of the line would find that same break and the length would be wrong.
    std::string challenge = reply.substr(start + 2, reply.find("\r\n", start + 2) - start - 2);
    // Lower case makes the comparison independent of how the server writes names such as MD5. The
    // lambda takes unsigned char because tolower is undefined for negative values.
    std::ranges::transform(challenge, challenge.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* field :
         {"realm=\"ombrin-camsim\"", "qop=\"auth\"", "algorithm=md5", "nonce=\""}) {
        EXPECT_NE(challenge.find(field), std::string::npos) << field << " in " << challenge;
    }
}

TEST_F(SimHttpServerTest, digestWithANonceTheServerNeverIssuedIsRefused)
{
    HttpServerConfig config;
    config.auth = {AuthScheme::Digest, "admin", "secret"};
    Start(config);
    const std::string uri = "/GetDDNS.cgi";
    // Answers a challenge by hand for a chosen nonce. The response is the MD5 of ha1, nonce,
    // count, client nonce, qop and ha2 joined by colons, so the count 00000001, abc and auth must
    // match the header fields below exactly. Each call uses a fresh connection.
    const auto answer = [&](const std::string& nonce) {
        const std::string realm(kAuthRealm);
        const std::string ha1 = Md5Hex("admin:" + realm + ":secret");
        const std::string ha2 = Md5Hex("GET:" + uri);
        const std::string response = Md5Hex(ha1 + ":" + nonce + ":00000001:abc:auth:" + ha2);
        return Raw(
            "GET " + uri + " HTTP/1.0\r\nAuthorization: Digest username=\"admin\", realm=\"" +
            realm + "\", nonce=\"" + nonce + "\", uri=\"" + uri +
            "\", qop=auth, nc=00000001, cnonce=\"abc\", response=\"" + response + "\"\r\n\r\n");
    };
    // A request without credentials fetches the challenge. Its nonce is used on a later
    // connection, so it must not be bound to the one it was issued on.
    const std::string issued = ChallengeNonce(Raw("GET " + uri + " HTTP/1.0\r\n\r\n"));
    ASSERT_FALSE(issued.empty());
    std::string forged = issued;
    // A 0 becomes 1 and any other character becomes 0, so the result always differs from the
    // issued nonce while its length stays the same.
    forged[0] = forged[0] == '0' ? '1' : '0';

    EXPECT_EQ(RawStatus(answer(forged)), 401);
    // This counter-check shows that the hand-made response is computed correctly, so the 401 above
    // is due to the nonce alone.
    EXPECT_EQ(RawStatus(answer(issued)), 200) << "the same answer on the issued nonce is let in";
}

struct MalformedCase
{
    const char* name;
    std::string request;
    int status;
};

// Test names carry the row name; the bytes of the row say nothing.
void PrintTo(const MalformedCase& row, std::ostream* out)
{
    *out << row.name;
}

class MalformedRequest : public SimHttpServerTest, public testing::WithParamInterface<MalformedCase>
{};

TEST_P(MalformedRequest, isRefusedAndTheServerCarriesOn)
{
    Start();
    EXPECT_EQ(RawStatus(Raw(GetParam().request)), GetParam().status);
    // A normal request after the malformed one shows that the same server still works.
    EXPECT_EQ(CurlGet(Url("/GetDDNS.cgi")).status, 200);
}

// The two rows with 20000 characters differ in where the excess sits: in the request line it gives
// 414, in a header 431. The 404 of foldedHeader and bareLineFeeds is a success for the parser,
// since the request got as far as the lookup of an unknown path.
INSTANTIATE_TEST_SUITE_P(
    Requests, MalformedRequest,
    // A request line without any space is dropped without a reply (status 0), and an obsolete
    // folded header line is joined to the one before it.
    testing::Values(
        MalformedCase{"garbage", "garbage\r\n\r\n", 0},
        MalformedCase{"noVersion", "GET /GetDDNS.cgi\r\n\r\n", 400},
        MalformedCase{"wrongVersion", "GET /GetDDNS.cgi HTTP/2.0\r\n\r\n", 505},
        MalformedCase{"relativeTarget", "GET GetDDNS.cgi HTTP/1.0\r\n\r\n", 400},
        MalformedCase{"extraSpace", "GET /GetDDNS.cgi  HTTP/1.0\r\n\r\n", 400},
        MalformedCase{"eightBitTarget", "GET /Get\xff.cgi HTTP/1.0\r\n\r\n", 400},
        MalformedCase{"headerWithoutColon", "GET / HTTP/1.0\r\nHost\r\n\r\n", 400},
        MalformedCase{"foldedHeader", "GET /Status.cgi HTTP/1.0\r\nA: b\r\n c\r\n\r\n", 404},
        MalformedCase{"post", "POST /SetDDNS.cgi HTTP/1.0\r\n\r\n", 405},
        MalformedCase{"hugeRequestLine",
                      "GET /Cmd.cgi?" + std::string(20000, 'a') + " HTTP/1.0\r\n\r\n", 414},
        MalformedCase{"hugeHeaders", "GET / HTTP/1.0\r\nX: " + std::string(20000, 'b') + "\r\n\r\n",
                      431},
        MalformedCase{"bareLineFeeds", "GET /Nothing HTTP/1.0\n\n", 404}),
    CaseName());

TEST_F(SimHttpServerTest, silentClientIsCutOffAfterTheTimeOut)
{
    HttpServerConfig config;
    // Shorter than the client's own receive limit of 5 seconds, which would also end in an empty
    // reply and hide a server that never closes.
    config.clientTimeout = std::chrono::seconds(1);
    Start(config);
    const auto start = std::chrono::steady_clock::now();
    // The blank line that ends the headers is left out, so the server keeps waiting for the rest
    // of the request.
    const std::string reply = Raw("GET /GetDDNS.cgi HTTP/1.0\r\n");
    EXPECT_EQ(reply, "") << "closed without a reply";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(SimHttpServerTest, silentClientDoesNotHoldUpOthers)
{
    HttpServerConfig config;
    // Far longer than the test runs, so the second client cannot be served merely because the
    // silent one was timed out.
    config.clientTimeout = std::chrono::minutes(5);
    Start(config);
    std::thread silent([this] { Raw("GET /GetDDNS.cgi HTTP/1.0\r\n"); });
    EXPECT_EQ(CurlGet(Url("/GetDDNS.cgi")).status, 200);
    // Stops the server explicitly while the fixture is still intact. The thread uses this object
    // and must be joined before the test ends, since destroying a joinable std::thread terminates
    // the process.
    server->Stop();
    silent.join();
}

TEST_F(SimHttpServerTest, commandLogHoldsOneLinePerRequest)
{
    // The process id keeps test processes that run in parallel from sharing one log file.
    const std::string path = testing::TempDir() + "camsim-log-" + std::to_string(getpid());
    CommandLog log(path);
    HttpServerConfig config;
    config.auth = {AuthScheme::Basic, "admin", "secret"};
    config.log = &log;
    Start(config);

    // Holds a repeated key, an encoded & and encoded quotes. The IP is the camera's present one,
    // so the accepted SetIP does not move it and Ip() still gives the same text in the expected
    // line.
    const std::string query = "Cmd=SetIP.cgi&Interface=wlan0&CameraName=a%26b&"
                              "CameraName=%22q%22&IP=" +
                              Ip();
    // The refused request comes first and must be logged as well, with its parameters decoded just
    // like those of the accepted one.
    ASSERT_EQ(CurlGet(Url("/Cmd.cgi?" + query)).status, 401);
    ASSERT_EQ(CurlGet(Url("/Cmd.cgi?" + query), ClientAuth::Basic, "admin", "secret").status, 200);

    // Read straight after the second reply, so each line has to be in the file before the client
    // sees its answer.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Removed before the checks, so a failing assertion does not leave the file behind.
    std::filesystem::remove(path);

    // The query is logged as it was sent, escapes included, while the parameters are decoded:
    // %22q%22 becomes "q", whose quotes then need a backslash in JSON. The two lines share all of
    // this and differ only in the authorization flag and the status.
    const std::string logged = R"({"mac":"00:11:22:33:44:55","path":"/Cmd.cgi","query":")" + query +
                               R"(","params":[["Cmd","SetIP.cgi"],["Interface","wlan0"],)"
                               R"(["CameraName","a&b"],["CameraName","\"q\""],["IP",")" +
                               Ip() + R"("]])";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], logged + R"(,"authorized":false,"status":401})");
    EXPECT_EQ(lines[1], logged + R"(,"authorized":true,"status":200})");
    // The password of the accepted request must not show up in its log line.
    EXPECT_EQ(lines[1].find("secret"), std::string::npos);
}

} // namespace
