/*
 * Exercises CheckNetworkAddresses, which judges an IP address, a netmask and a gateway together
 * before they are sent to a camera. It returns nothing when they fit, or else a problem that names
 * the field at fault and gives a message. A single table holds accepted and refused combinations,
 * and one test body serves both, choosing its path by whether the row expects a field.
 */
#include "AddressRules.h"

#include "CaseName.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct AddressCase
{
    const char* name;
    Ipv4Bytes ip;
    Ipv4Bytes netmask;
    Ipv4Bytes gateway;
    // Nothing when the settings can be sent.
    std::optional<AddressField> field;
    // Compared word for word, so a change of wording in the rules needs a change here. It is not
    // read in rows that expect no problem.
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const AddressCase& row)
{
    return out << row.name;
}

constexpr Ipv4Bytes slash24{255, 255, 255, 0};
// All zeros stands for no gateway at all and must pass, although it lies outside the address's
// subnet.
constexpr Ipv4Bytes noGateway{0, 0, 0, 0};
constexpr Ipv4Bytes gateway1{192, 0, 2, 1};

const AddressCase cases[] = {
    {"ordinaryHost", {192, 0, 2, 100}, slash24, gateway1, std::nullopt, ""},
    {"noGateway", {192, 0, 2, 100}, slash24, noGateway, std::nullopt, ""},
    {"slash30Host", {192, 0, 2, 1}, {255, 255, 255, 252}, {192, 0, 2, 2}, std::nullopt, ""},
    {"slash8Host", {10, 1, 1, 168}, {255, 0, 0, 0}, {10, 0, 0, 1}, std::nullopt, ""},
    {"zeroAddress",
     {0, 0, 0, 0},
     slash24,
     noGateway,
     AddressField::Ip,
     "IP address 0.0.0.0 is not a host address"},
    {"limitedBroadcast",
     {255, 255, 255, 255},
     slash24,
     noGateway,
     AddressField::Ip,
     "IP address 255.255.255.255 is the broadcast address"},
    {"loopback",
     {127, 0, 0, 5},
     slash24,
     noGateway,
     AddressField::Ip,
     "IP address 127.0.0.5 is a loopback address"},
    {"multicastLow",
     {224, 0, 0, 9},
     slash24,
     noGateway,
     AddressField::Ip,
     "IP address 224.0.0.9 is a multicast address"},
    {"multicastHigh",
     {239, 1, 2, 3},
     slash24,
     noGateway,
     AddressField::Ip,
     "IP address 239.1.2.3 is a multicast address"},
    {"networkAddress",
     {192, 0, 2, 0},
     slash24,
     noGateway,
     AddressField::Ip,
     "IP address 192.0.2.0 is the network address of its subnet"},
    {"subnetBroadcast",
     {192, 0, 2, 255},
     slash24,
     gateway1,
     AddressField::Ip,
     "IP address 192.0.2.255 is the broadcast address of its subnet"},
    {"subnetBroadcastOfSlash16",
     {172, 16, 255, 255},
     {255, 255, 0, 0},
     noGateway,
     AddressField::Ip,
     "IP address 172.16.255.255 is the broadcast address of its subnet"},
    {"holeInNetmask",
     {192, 0, 2, 100},
     {255, 0, 255, 0},
     noGateway,
     AddressField::Netmask,
     "Netmask 255.0.255.0 is not a contiguous netmask"},
    {"zeroNetmask",
     {192, 0, 2, 100},
     {0, 0, 0, 0},
     noGateway,
     AddressField::Netmask,
     "Netmask 0.0.0.0 leaves no network"},
    {"slash31",
     {192, 0, 2, 100},
     {255, 255, 255, 254},
     noGateway,
     AddressField::Netmask,
     "Netmask 255.255.255.254 leaves no room for hosts"},
    {"slash32",
     {192, 0, 2, 100},
     {255, 255, 255, 255},
     noGateway,
     AddressField::Netmask,
     "Netmask 255.255.255.255 leaves no room for hosts"},
    {"gatewayIsTheCamera",
     {192, 0, 2, 100},
     slash24,
     {192, 0, 2, 100},
     AddressField::Gateway,
     "Gateway 192.0.2.100 is the camera's own IP address"},
    {"gatewayElsewhere",
     {192, 0, 2, 100},
     slash24,
     {10, 9, 9, 9},
     AddressField::Gateway,
     "Gateway 10.9.9.9 is outside the IP address's subnet"},
    {"gatewayIsTheBroadcast",
     {192, 0, 2, 100},
     slash24,
     {192, 0, 2, 255},
     AddressField::Gateway,
     "Gateway 192.0.2.255 is not a host of the IP address's subnet"},
};

class AddressRulesTest : public testing::TestWithParam<AddressCase>
{};

TEST_P(AddressRulesTest, namesTheFieldAndTheReason)
{
    const AddressCase& row = GetParam();
    const std::optional<AddressProblem> problem =
        CheckNetworkAddresses(row.ip, row.netmask, row.gateway);
    if (!row.field) {
        // The message is streamed only when the expectation fails, and then there is a problem to
        // read it from.
        EXPECT_FALSE(problem) << problem->message;
        return;
    }
    // Ends the test when no problem was found, since the lines below read its members.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, *row.field);
    EXPECT_EQ(problem->message, row.message);
}

// Rows come from the array, so a new row becomes a test without a change here. The last argument
// names the tests, and googletest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(Addresses, AddressRulesTest, testing::ValuesIn(cases), CaseName{});

} // namespace
