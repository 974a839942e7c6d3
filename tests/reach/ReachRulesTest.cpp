/*
 * Exercises the rules that judge add and pin requests against a picture of the computer's cards
 * and routes, before anything is changed. Computer builds that picture afresh for a test, which
 * may then alter a card or add a route without touching other tests. One table sends its rows to
 * CheckAddRequest or CheckPinRequest, a second varies the state of a card for CheckCard, and the
 * rest cover the search for free addresses and the echo of user text in messages.
 */
#include "ReachRules.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace {

// The MAC of lan0. Both commands must refuse it for a camera, as the addOwnMac and pinOwnMac rows
// show.
const MacAddress kOwnMac{0x02, 0, 0, 0, 0, 0x01};
const MacAddress kCameraMac{0x02, 0, 0, 0, 0x01, 0x68};
const Ipv4Address kSlash24{255, 255, 255, 0};

// Gives a card that passes CheckCard, with a carrier. Index and MAC are the same on each call, so
// a second card in the same state needs its own, as Computer gives lan1.
CardState Card(std::string name, std::vector<CardAddress> addresses)
{
    CardState card;
    card.name = std::move(name);
    card.index = 2;
    card.up = true;
    card.ethernet = true;
    card.carrier = true;
    card.mac = kOwnMac;
    card.addresses = std::move(addresses);
    return card;
}

// The computer of the namespace tests, and a second card with a routed network behind it:
// lan0 192.0.2.1/24 with a default route via 192.0.2.254, lan1 192.168.1.5/24 with
// 10.50.0.0/16 via 192.168.1.20.
NetworkState Computer()
{
    NetworkState state;
    state.cards.push_back(Card("lan0", {{{192, 0, 2, 1}, kSlash24}}));
    state.cards.push_back(Card("lan1", {{{192, 168, 1, 5}, kSlash24}}));
    state.cards.back().index = 3;
    state.cards.back().mac = {0x02, 0, 0, 0, 0, 0x02};
    state.routes = {
        {{0, 0, 0, 0}, 0, Ipv4Address{192, 0, 2, 254}, "lan0"},
        {{192, 0, 2, 0}, 24, std::nullopt, "lan0"},
        {{192, 168, 1, 0}, 24, std::nullopt, "lan1"},
        {{10, 50, 0, 0}, 16, Ipv4Address{192, 168, 1, 20}, "lan1"},
    };
    return state;
}

struct RuleCase
{
    const char* name;
    bool pin;
    const char* card;
    Ipv4Address camera;
    // Left empty in the pin rows, where it is not passed on.
    Ipv4Address netmask;
    MacAddress mac;
    std::optional<ReachExit> exit;
};

void PrintTo(const RuleCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReachRulesTest : public testing::TestWithParam<RuleCase>
{};

TEST_P(ReachRulesTest, refusesWhatCouldHurtTheComputer)
{
    const RuleCase& row = GetParam();
    const NetworkState state = Computer();
    const auto refusal = row.pin
                             ? CheckPinRequest(state, row.card, row.camera, row.mac)
                             : CheckAddRequest(state, row.card, row.camera, row.netmask, row.mac);
    ASSERT_EQ(refusal.has_value(), row.exit.has_value())
        << (refusal ? refusal->message : "accepted");
    if (refusal) {
        EXPECT_EQ(refusal->exit, *row.exit) << refusal->message;
        // The message has to stay on one line, also when it quotes what the user typed.
        EXPECT_EQ(refusal->message.find('\n'), std::string::npos);
    }
}

// Names for the pin column, so that a row shows which check it goes to.
constexpr bool kAdd = false;
constexpr bool kPin = true;

INSTANTIATE_TEST_SUITE_P(
    Table, ReachRulesTest,
    testing::Values(
        RuleCase{"addDocumentation", kAdd, "lan0", {198, 51, 100, 168}, kSlash24, kCameraMac, {}},
        RuleCase{"addPrivate", kAdd, "lan0", {172, 20, 0, 7}, kSlash24, kCameraMac, {}},
        RuleCase{"addLinkLocal", kAdd, "lan0", {169, 254, 3, 7}, {255, 255, 0, 0}, kCameraMac, {}},
        RuleCase{"addPublic",
                 kAdd,
                 "lan0",
                 {8, 8, 8, 8},
                 {255, 0, 0, 0},
                 kCameraMac,
                 ReachExit::NotPrivate},
        RuleCase{"addJustOutside172",
                 kAdd,
                 "lan0",
                 {172, 32, 0, 7},
                 kSlash24,
                 kCameraMac,
                 ReachExit::NotPrivate},
        RuleCase{"addRoutedElsewhere",
                 kAdd,
                 "lan0",
                 {10, 50, 0, 7},
                 kSlash24,
                 kCameraMac,
                 ReachExit::Routed},
        RuleCase{"addInOwnSubnet",
                 kAdd,
                 "lan0",
                 {192, 0, 2, 50},
                 kSlash24,
                 kCameraMac,
                 ReachExit::Routed},
        RuleCase{"addOtherCardsSubnet",
                 kAdd,
                 "lan0",
                 {192, 168, 1, 9},
                 kSlash24,
                 kCameraMac,
                 ReachExit::Routed},
        RuleCase{"addGateway",
                 kAdd,
                 "lan0",
                 {192, 168, 1, 20},
                 {255, 255, 0, 0},
                 kCameraMac,
                 ReachExit::Gateway},
        RuleCase{"addOwnAddress",
                 kAdd,
                 "lan0",
                 {192, 0, 2, 1},
                 {255, 255, 0, 0},
                 kCameraMac,
                 ReachExit::OwnAddress},
        RuleCase{"addOwnBroadcast",
                 kAdd,
                 "lan0",
                 {192, 0, 2, 255},
                 {255, 255, 0, 0},
                 kCameraMac,
                 ReachExit::SubnetEdge},
        RuleCase{
            "addOwnMac", kAdd, "lan0", {198, 51, 100, 168}, kSlash24, kOwnMac, ReachExit::OwnMac},
        RuleCase{"addWideNetmask",
                 kAdd,
                 "lan0",
                 {198, 51, 100, 168},
                 {128, 0, 0, 0},
                 kCameraMac,
                 ReachExit::BadNetmask},
        RuleCase{"addMissingCard",
                 kAdd,
                 "lan9",
                 {198, 51, 100, 168},
                 kSlash24,
                 kCameraMac,
                 ReachExit::BadCard},
        RuleCase{"pinInSubnet", kPin, "lan0", {192, 0, 2, 10}, {}, kCameraMac, {}},
        RuleCase{"pinDefaultGateway",
                 kPin,
                 "lan0",
                 {192, 0, 2, 254},
                 {},
                 kCameraMac,
                 ReachExit::Gateway},
        RuleCase{"pinNetwork", kPin, "lan0", {192, 0, 2, 0}, {}, kCameraMac, ReachExit::SubnetEdge},
        RuleCase{
            "pinBroadcast", kPin, "lan0", {192, 0, 2, 255}, {}, kCameraMac, ReachExit::SubnetEdge},
        RuleCase{
            "pinOwnAddress", kPin, "lan0", {192, 0, 2, 1}, {}, kCameraMac, ReachExit::OwnAddress},
        RuleCase{
            "pinOtherCard", kPin, "lan0", {192, 168, 1, 9}, {}, kCameraMac, ReachExit::OutsideCard},
        RuleCase{"pinOwnMac", kPin, "lan0", {192, 0, 2, 10}, {}, kOwnMac, ReachExit::OwnMac}),
    CaseName());

TEST(ReachRulesTest, pinRefusesAnAddressAHostRouteSendsElsewhere)
{
    NetworkState state = Computer();
    // A /32 is more specific than lan0's /24, so packets for .10 would go to the gateway although
    // the address lies in the card's subnet. The neighbouring .11 has no such route and stays
    // allowed.
    state.routes.push_back({{192, 0, 2, 10}, 32, Ipv4Address{192, 0, 2, 254}, "lan0"});
    EXPECT_EQ(CheckPinRequest(state, "lan0", {192, 0, 2, 10}, kCameraMac)->exit, ReachExit::Routed);
    EXPECT_FALSE(CheckPinRequest(state, "lan0", {192, 0, 2, 11}, kCameraMac));
}

struct CardCase
{
    const char* name;
    bool up;
    bool loopback;
    bool ethernet;
    bool carrier;
    std::optional<ReachExit> exit;
};

void PrintTo(const CardCase& row, std::ostream* out)
{
    *out << row.name;
}

class CheckCardTest : public testing::TestWithParam<CardCase>
{};

TEST_P(CheckCardTest, acceptsOnlyAnEthernetCardThatIsUpWithACarrier)
{
    NetworkState state = Computer();
    // A reference into the list, so the flags set below change the state that is passed to
    // CheckCard.
    CardState& card = state.cards.front();
    card.up = GetParam().up;
    card.loopback = GetParam().loopback;
    card.ethernet = GetParam().ethernet;
    card.carrier = GetParam().carrier;
    const auto refusal = CheckCard(state, "lan0");
    ASSERT_EQ(refusal.has_value(), GetParam().exit.has_value());
    if (refusal) {
        EXPECT_EQ(refusal->exit, *GetParam().exit);
    }
}

// The down row has no carrier either and still expects BadCard, so the card's state is judged
// before its carrier. NoCarrier is left for a card that is otherwise fit.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckCardTest,
    testing::Values(CardCase{"upEthernet", true, false, true, true, {}},
                    CardCase{"down", false, false, true, false, ReachExit::BadCard},
                    CardCase{"loopback", true, true, false, true, ReachExit::BadCard},
                    CardCase{"noArp", true, false, false, true, ReachExit::BadCard},
                    CardCase{"noCarrier", true, false, true, false, ReachExit::NoCarrier}),
    CaseName());

TEST(ReachRulesTest, candidatesRunDownFromTheTopOfTheCamerasSubnet)
{
    EXPECT_EQ(
        AddressCandidates({198, 51, 100, 168}, kSlash24, Computer(), 3),
        (std::vector<Ipv4Address>{{198, 51, 100, 254}, {198, 51, 100, 253}, {198, 51, 100, 252}}));
}

TEST(ReachRulesTest, candidatesSkipTheCameraAndTheComputersAddresses)
{
    NetworkState state = Computer();
    // A /32 address puts only itself in use, which leaves the rest of the camera's subnet open to
    // the search. Here the cards take .254 and .252 and the camera .253, so the results start at
    // .251.
    state.cards[0].addresses.push_back({{198, 51, 100, 254}, {255, 255, 255, 255}});
    state.cards[1].addresses.push_back({{198, 51, 100, 252}, {255, 255, 255, 255}});
    EXPECT_EQ(AddressCandidates({198, 51, 100, 253}, kSlash24, state, 2),
              (std::vector<Ipv4Address>{{198, 51, 100, 251}, {198, 51, 100, 250}}));
}

TEST(ReachRulesTest, candidatesSkipWhatARouteReachesAndLeaveThePrivateRanges)
{
    // 10.50.0.7/8: the top of 10/8 is free, 10.50/16 is routed; 172.16.0.7/8 reaches up to
    // 172.255.255.254, which is not private.
    NetworkState state = Computer();
    state.routes.push_back({{10, 255, 255, 0}, 24, Ipv4Address{192, 168, 1, 20}, "lan1"});
    const auto candidates = AddressCandidates({10, 1, 0, 7}, {255, 0, 0, 0}, state, 1);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates.front(), (Ipv4Address{10, 255, 254, 255}));
    EXPECT_TRUE(AddressCandidates({172, 16, 0, 7}, {255, 0, 0, 0}, state, 8).empty());
}

TEST(ReachRulesTest, smallestSubnetOffersItsOtherHostAlone)
{
    // The empty state has no cards and no routes, so only the subnet's edges, .168 and .171, and
    // the camera itself are left out.
    EXPECT_EQ(AddressCandidates({10, 1, 1, 170}, {255, 255, 255, 252}, {}, 8),
              (std::vector<Ipv4Address>{{10, 1, 1, 169}}));
    EXPECT_EQ(AddressCandidates({10, 1, 1, 169}, {255, 255, 255, 252}, {}, 8),
              (std::vector<Ipv4Address>{{10, 1, 1, 170}}));
}

TEST(ReachRulesTest, echoIsOneShortLine)
{
    EXPECT_EQ(EchoText("lan0"), "lan0");
    // The newline and the escape byte turn into visible text with upper case hex digits, while the
    // printable rest of the terminal sequence stays as it is.
    EXPECT_EQ(EchoText("a\nb\x1b[2J"), "a\\x0Ab\\x1B[2J");
    const std::string echo = EchoText(std::string(5000, 'x'));
    // Long text is cut to its first 40 bytes, and the note gives the full length, so the reader
    // can tell that something was left out.
    EXPECT_EQ(echo, std::string(40, 'x') + "... (5000 bytes)");
}

} // namespace
