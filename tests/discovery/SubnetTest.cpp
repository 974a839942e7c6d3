/*
 * Runs InSameSubnet over a table of camera addresses, each set against the list of addresses of
 * one card. The rows cover the edges of a subnet, the short /31 and /32 ranges, and cards with two
 * addresses or none.
 */
#include "Subnet.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct SubnetCase
{
    // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    std::string name;
    Ipv4Address camera;
    // One matching entry is enough for true; an empty list gives false.
    std::vector<CardAddress> card;
    bool sameSubnet;
};

const CardAddress kSlash24{{192, 0, 2, 1}, {255, 255, 255, 0}};
const CardAddress kSecondSlash24{{198, 51, 100, 1}, {255, 255, 255, 0}};
const CardAddress kSlash8{{203, 0, 113, 1}, {255, 0, 0, 0}};
const CardAddress kSlash30{{192, 0, 2, 1}, {255, 255, 255, 252}};
const CardAddress kSlash31{{192, 0, 2, 0}, {255, 255, 255, 254}};
const CardAddress kSlash32{{192, 0, 2, 1}, {255, 255, 255, 255}};

class SubnetTest : public testing::TestWithParam<SubnetCase>
{};

TEST_P(SubnetTest, cameraAddressAgainstTheCardsSubnets)
{
    const SubnetCase& c = GetParam();
    EXPECT_EQ(InSameSubnet(c.camera, c.card), c.sameSubnet);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, SubnetTest,
    testing::Values(
        SubnetCase{"slash24Host", {192, 0, 2, 10}, {kSlash24}, true},
        SubnetCase{"slash24CardsOwnAddress", {192, 0, 2, 1}, {kSlash24}, true},
        SubnetCase{"slash24OtherSubnet", {192, 0, 3, 10}, {kSlash24}, false},
        SubnetCase{"slash24NetworkAddress", {192, 0, 2, 0}, {kSlash24}, false},
        SubnetCase{"slash24BroadcastAddress", {192, 0, 2, 255}, {kSlash24}, false},
        SubnetCase{"slash8FarHost", {203, 200, 7, 9}, {kSlash8}, true},
        SubnetCase{"slash8Outside", {204, 0, 113, 9}, {kSlash8}, false},
        SubnetCase{"slash8BroadcastAddress", {203, 255, 255, 255}, {kSlash8}, false},
        SubnetCase{"slash30FirstHost", {192, 0, 2, 2}, {kSlash30}, true},
        SubnetCase{"slash30NetworkAddress", {192, 0, 2, 0}, {kSlash30}, false},
        SubnetCase{"slash30BroadcastAddress", {192, 0, 2, 3}, {kSlash30}, false},
        SubnetCase{"slash30NextBlock", {192, 0, 2, 5}, {kSlash30}, false},
        SubnetCase{"slash31BothAreHosts", {192, 0, 2, 1}, {kSlash31}, true},
        SubnetCase{"slash32OnlyItself", {192, 0, 2, 1}, {kSlash32}, true},
        SubnetCase{"slash32AnyOther", {192, 0, 2, 2}, {kSlash32}, false},
        SubnetCase{
            "twoAddressesSecondMatches", {198, 51, 100, 7}, {kSlash24, kSecondSlash24}, true},
        SubnetCase{"twoAddressesNeither", {203, 0, 113, 5}, {kSlash24, kSecondSlash24}, false},
        SubnetCase{"cardWithoutAddress", {192, 0, 2, 10}, {}, false}),
    [](const testing::TestParamInfo<SubnetCase>& row) { return row.param.name; });

} // namespace
