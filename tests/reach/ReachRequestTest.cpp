/*
 * Exercises ParseReachRequest, which turns command line arguments into a request or fills a
 * refusal with an exit code and a message. A table holds the refused argument lists, one row for a
 * single fault, and the tests after it cover the accepted forms. Add takes a card, a camera, a
 * netmask and a MAC; pin leaves out the netmask; remove and renew take only the card and the
 * camera. No card has to exist, since only the text of the arguments is judged.
 */
#include "ReachRequest.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace {

struct Refused
{
    const char* name;
    std::vector<std::string> arguments;
    // Separate codes let a caller tell which argument was wrong without reading the message.
    ReachExit exit;
};

void PrintTo(const Refused& row, std::ostream* out)
{
    *out << row.name;
}

class ReachRequestRefusesTest : public testing::TestWithParam<Refused>
{};

TEST_P(ReachRequestRefusesTest, refusesWithItsOwnExitCode)
{
    // Filled by the parser on failure. It starts fresh for each row, so neither the code nor the
    // message can come from an earlier one.
    ReachRefusal refusal;
    EXPECT_FALSE(ParseReachRequest(GetParam().arguments, refusal));
    EXPECT_EQ(refusal.exit, GetParam().exit);
    EXPECT_FALSE(refusal.message.empty());
}

// A well-formed MAC of a single host: the lowest bit of its first octet, which marks a group
// address, is clear in 02. Rows about other arguments use it so that the MAC is not what gets them
// refused.
const std::string kMac = "02:00:00:00:01:68";

INSTANTIATE_TEST_SUITE_P(
    Table, ReachRequestRefusesTest,
    testing::Values(
        Refused{"noCommand", {}, ReachExit::Usage},
        Refused{"unknownCommand", {"flush", "lan0"}, ReachExit::Usage},
        Refused{"addTooFew", {"add", "lan0", "10.1.1.168", "255.255.255.0"}, ReachExit::Usage},
        Refused{"removeTooMany", {"remove", "lan0", "10.1.1.168", kMac}, ReachExit::Usage},
        Refused{"renewTooMany", {"renew", "lan0", "10.1.1.168", kMac}, ReachExit::Usage},
        Refused{"renewCardWithSlash", {"renew", "../lan0", "10.1.1.168"}, ReachExit::BadCard},
        Refused{"cardEmpty", {"remove", "", "10.1.1.168"}, ReachExit::BadCard},
        Refused{"cardTooLong", {"remove", "abcdefghijklmnop", "10.1.1.168"}, ReachExit::BadCard},
        Refused{"cardWithSlash", {"remove", "../lan0", "10.1.1.168"}, ReachExit::BadCard},
        Refused{"cardDotDot", {"remove", "..", "10.1.1.168"}, ReachExit::BadCard},
        Refused{"cardWithColon", {"remove", "lan0:1", "10.1.1.168"}, ReachExit::BadCard},
        Refused{"cardWithSpace", {"remove", "lan 0", "10.1.1.168"}, ReachExit::BadCard},
        Refused{"cameraThreeOctets", {"remove", "lan0", "10.1.1"}, ReachExit::BadCameraAddress},
        Refused{
            "cameraOctetOver255", {"remove", "lan0", "10.1.1.256"}, ReachExit::BadCameraAddress},
        Refused{"cameraLeadingZero", {"remove", "lan0", "10.1.1.010"}, ReachExit::BadCameraAddress},
        Refused{"cameraTrailingDot", {"remove", "lan0", "10.1.1.1."}, ReachExit::BadCameraAddress},
        Refused{"cameraSign", {"remove", "lan0", "10.1.+1.1"}, ReachExit::BadCameraAddress},
        Refused{"cameraName", {"remove", "lan0", "camera"}, ReachExit::BadCameraAddress},
        Refused{"cameraThisNetwork",
                {"add", "lan0", "0.1.1.168", "255.255.255.0", kMac},
                ReachExit::BadCameraAddress},
        Refused{"cameraLoopback",
                {"add", "lan0", "127.0.0.2", "255.0.0.0", kMac},
                ReachExit::BadCameraAddress},
        Refused{"cameraMulticast",
                {"add", "lan0", "224.0.0.1", "255.255.255.0", kMac},
                ReachExit::BadCameraAddress},
        Refused{"cameraLimitedBroadcast",
                {"pin", "lan0", "255.255.255.255", kMac},
                ReachExit::BadCameraAddress},
        Refused{"cameraIsNetworkAddress",
                {"add", "lan0", "10.1.1.0", "255.255.255.0", kMac},
                ReachExit::BadCameraAddress},
        Refused{"cameraIsBroadcastAddress",
                {"add", "lan0", "10.1.1.255", "255.255.255.0", kMac},
                ReachExit::BadCameraAddress},
        Refused{"netmaskNotContiguous",
                {"add", "lan0", "10.1.1.168", "255.0.255.0", kMac},
                ReachExit::BadNetmask},
        Refused{"netmaskSlash31",
                {"add", "lan0", "10.1.1.168", "255.255.255.254", kMac},
                ReachExit::BadNetmask},
        Refused{"netmaskSlash32",
                {"add", "lan0", "10.1.1.168", "255.255.255.255", kMac},
                ReachExit::BadNetmask},
        Refused{"netmaskSlash7",
                {"add", "lan0", "10.1.1.168", "254.0.0.0", kMac},
                ReachExit::BadNetmask},
        Refused{
            "netmaskAsLength", {"add", "lan0", "10.1.1.168", "24", kMac}, ReachExit::BadNetmask},
        Refused{"macShort",
                {"add", "lan0", "10.1.1.168", "255.255.255.0", "02:00:00:00:01"},
                ReachExit::BadMac},
        Refused{"macDashes",
                {"add", "lan0", "10.1.1.168", "255.255.255.0", "02-00-00-00-01-68"},
                ReachExit::BadMac},
        Refused{"macNotHex", {"pin", "lan0", "10.1.1.168", "02:00:00:00:01:6g"}, ReachExit::BadMac},
        Refused{
            "macMulticast", {"pin", "lan0", "10.1.1.168", "01:00:5e:00:00:01"}, ReachExit::BadMac},
        Refused{
            "macBroadcast", {"pin", "lan0", "10.1.1.168", "ff:ff:ff:ff:ff:ff"}, ReachExit::BadMac},
        Refused{"macZero", {"pin", "lan0", "10.1.1.168", "00:00:00:00:00:00"}, ReachExit::BadMac}),
    CaseName());

TEST(ReachRequestTest, addTakesCardCameraNetmaskAndMac)
{
    ReachRefusal refusal;
    // The MAC is given with upper case digits, and AB must come out as the byte 0xab.
    const auto request = ParseReachRequest(
        {"add", "lan0", "10.1.1.168", "255.255.255.0", "02:AB:00:00:01:68"}, refusal);
    ASSERT_TRUE(request) << refusal.message;
    EXPECT_EQ(request->command, ReachRequest::Command::Add);
    EXPECT_EQ(request->card, "lan0");
    // The outer parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(request->camera, (Ipv4Address{10, 1, 1, 168}));
    EXPECT_EQ(request->netmask, (Ipv4Address{255, 255, 255, 0}));
    EXPECT_EQ(request->mac, (MacAddress{0x02, 0xab, 0, 0, 1, 0x68}));
}

TEST(ReachRequestTest, widestAndNarrowestNetmasksPass)
{
    ReachRefusal refusal;
    EXPECT_TRUE(ParseReachRequest({"add", "lan0", "10.1.1.168", "255.0.0.0", "02:00:00:00:01:68"},
                                  refusal));
    // The camera is .169 here because .168 would be the network address of this /30, and the
    // request would fail for the camera instead of testing the netmask.
    EXPECT_TRUE(ParseReachRequest(
        {"add", "lan0", "10.1.1.169", "255.255.255.252", "02:00:00:00:01:68"}, refusal));
}

TEST(ReachRequestTest, pinRenewAndRemoveTakeNoNetmask)
{
    ReachRefusal refusal;
    // The MAC follows the camera directly, so the same position holds a netmask for add and a MAC
    // for pin.
    const auto pin = ParseReachRequest({"pin", "lan0", "192.0.2.10", "02:00:00:00:01:68"}, refusal);
    ASSERT_TRUE(pin) << refusal.message;
    EXPECT_EQ(pin->command, ReachRequest::Command::Pin);
    // The refusal object is shared by the three calls; success is read from the returned request,
    // not from the refusal.
    const auto remove = ParseReachRequest({"remove", "lan0", "192.0.2.10"}, refusal);
    ASSERT_TRUE(remove) << refusal.message;
    EXPECT_EQ(remove->command, ReachRequest::Command::Remove);
    EXPECT_EQ(remove->camera, (Ipv4Address{192, 0, 2, 10}));
    const auto renew = ParseReachRequest({"renew", "lan0", "198.51.100.168"}, refusal);
    ASSERT_TRUE(renew) << refusal.message;
    EXPECT_EQ(renew->command, ReachRequest::Command::Renew);
    EXPECT_EQ(renew->camera, (Ipv4Address{198, 51, 100, 168}));
}

} // namespace
