/*
 * Exercises the checks that accept or refuse a card and a camera address, and the search for free
 * addresses in the camera's subnet. A check answers with an optional refusal: empty means
 * accepted, otherwise its exit code says why. The card rules run from a table of rows, while the
 * address rules use short lists of cards built in the tests. CheckCameraOutside wants a camera
 * that no card's subnet covers, and CheckCameraInside wants one within the chosen card's subnet.
 */
#include "ReachChecks.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace {

// Gives a card that CheckCard is expected to accept, so a row needs to spoil only the flag it is
// about. The index is fixed, so two cards in one list share it.
CardState Card(std::string name, std::vector<CardAddress> addresses)
{
    CardState card;
    card.name = std::move(name);
    card.index = 2;
    card.up = true;
    card.ethernet = true;
    card.addresses = std::move(addresses);
    return card;
}

const CardAddress kLan{{192, 0, 2, 1}, {255, 255, 255, 0}};
const Ipv4Address kSlash24{255, 255, 255, 0};

struct CardCase
{
    const char* name;
    CardState card;
    const char* asked;
    std::optional<ReachExit> exit;
};

void PrintTo(const CardCase& row, std::ostream* out)
{
    *out << row.name;
}

class CheckCardTest : public testing::TestWithParam<CardCase>
{};

TEST_P(CheckCardTest, acceptsOnlyAnEthernetCardThatIsUp)
{
    const auto refusal = CheckCard({GetParam().card}, GetParam().asked);
    // Stops the test on a mismatch, so that the exit of the row is read below only when the row
    // has one.
    ASSERT_EQ(refusal.has_value(), GetParam().exit.has_value());
    if (refusal) {
        EXPECT_EQ(refusal->exit, *GetParam().exit);
    }
}

CardState With(CardState card, bool up, bool loopback, bool ethernet)
{
    card.up = up;
    card.loopback = loopback;
    card.ethernet = ethernet;
    return card;
}

// A card without an address is still accepted, since only its state and kind count. The noArp row
// is up and no loopback, so the ethernet flag alone must refuse it.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckCardTest,
    testing::Values(CardCase{"upEthernet", Card("lan0", {kLan}), "lan0", std::nullopt},
                    CardCase{"withoutAddress", Card("lan0", {}), "lan0", std::nullopt},
                    CardCase{"missing", Card("lan0", {kLan}), "lan1", ReachExit::BadCard},
                    CardCase{"down", With(Card("lan0", {kLan}), false, false, true), "lan0",
                             ReachExit::BadCard},
                    CardCase{"loopback", With(Card("lo", {}), true, true, false), "lo",
                             ReachExit::BadCard},
                    CardCase{"noArp", With(Card("tun0", {kLan}), true, false, false), "tun0",
                             ReachExit::BadCard}),
    CaseName());

TEST(ReachChecksTest, addRefusesACameraThatASubnetOfAnyCardCovers)
{
    const std::vector<CardState> cards{Card("lan0", {kLan}),
                                       Card("lan1", {{{10, 0, 0, 5}, {255, 0, 0, 0}}})};
    EXPECT_FALSE(CheckCameraOutside(cards, {198, 51, 100, 168}));
    EXPECT_EQ(CheckCameraOutside(cards, {192, 0, 2, 200})->exit, ReachExit::BadCameraAddress);
    EXPECT_EQ(CheckCameraOutside(cards, {10, 1, 1, 168})->exit, ReachExit::BadCameraAddress);
    EXPECT_EQ(CheckCameraOutside(cards, {192, 0, 2, 1})->exit, ReachExit::BadCameraAddress);
}

TEST(ReachChecksTest, pinTakesOnlyAnotherHostOfTheCardsSubnet)
{
    const std::vector<CardState> cards{Card("lan0", {kLan}),
                                       Card("lan1", {{{10, 0, 0, 5}, {255, 0, 0, 0}}})};
    EXPECT_FALSE(CheckCameraInside(cards, cards[0], {192, 0, 2, 10}));
    EXPECT_EQ(CheckCameraInside(cards, cards[0], {192, 0, 2, 1})->exit,
              ReachExit::BadCameraAddress);
    // This address belongs to lan1's subnet, which does not help when lan0 is the card asked for.
    EXPECT_EQ(CheckCameraInside(cards, cards[0], {10, 1, 1, 168})->exit,
              ReachExit::BadCameraAddress);
    EXPECT_EQ(CheckCameraInside(cards, cards[0], {198, 51, 100, 168})->exit,
              ReachExit::BadCameraAddress);
}

TEST(ReachChecksTest, candidatesRunDownFromTheTopOfTheCamerasSubnet)
{
    const std::vector<CardState> cards{Card("lan0", {kLan})};
    EXPECT_EQ(
        AddressCandidates({198, 51, 100, 168}, kSlash24, cards, 3),
        (std::vector<Ipv4Address>{{198, 51, 100, 254}, {198, 51, 100, 253}, {198, 51, 100, 252}}));
}

TEST(ReachChecksTest, candidatesSkipTheCameraAndTheComputersAddresses)
{
    // The camera holds .253 and the two cards hold .254 and .252, so the first two free addresses
    // are .251 and .250. The limit of 2 counts results, not the addresses tried.
    std::vector<CardState> cards{Card("lan0", {kLan, {{198, 51, 100, 254}, {255, 255, 255, 255}}})};
    cards.push_back(Card("lan1", {{{198, 51, 100, 252}, {255, 255, 255, 255}}}));
    EXPECT_EQ(AddressCandidates({198, 51, 100, 253}, kSlash24, cards, 2),
              (std::vector<Ipv4Address>{{198, 51, 100, 251}, {198, 51, 100, 250}}));
}

TEST(ReachChecksTest, smallestSubnetOffersItsOtherHostAlone)
{
    EXPECT_EQ(AddressCandidates({10, 1, 1, 170}, {255, 255, 255, 252}, {}, 8),
              (std::vector<Ipv4Address>{{10, 1, 1, 169}}));
    EXPECT_EQ(AddressCandidates({10, 1, 1, 169}, {255, 255, 255, 252}, {}, 8),
              (std::vector<Ipv4Address>{{10, 1, 1, 170}}));
}

TEST(ReachChecksTest, widestSubnetStopsAtTheLimit)
{
    const auto candidates = AddressCandidates({10, 1, 1, 168}, {255, 0, 0, 0}, {}, 8);
    ASSERT_EQ(candidates.size(), 8u);
    EXPECT_EQ(candidates.front(), (Ipv4Address{10, 255, 255, 254}));
    // Eight addresses down from .254 end at .247.
    EXPECT_EQ(candidates.back(), (Ipv4Address{10, 255, 255, 247}));
}

} // namespace
