/*
 * Builds ARP messages byte by byte and checks which of them count as a conflict over the candidate
 * address. The table's rows start from a well-formed message, and some then shorten it or change
 * one byte to make it invalid.
 */
#include "ArpProbe.h"
#include "CaseName.h"

#include <gtest/gtest.h>

namespace {

const Ipv4Address kCandidate{198, 51, 100, 254};
const MacAddress kOwn{0x02, 0, 0, 0, 0, 0x01};
const MacAddress kOther{0x02, 0, 0, 0, 0, 0x99};

std::vector<std::uint8_t> Arp(std::uint16_t operation, const MacAddress& sender,
                              const Ipv4Address& senderIp, const Ipv4Address& targetIp)
{
    // The fixed header: hardware type 1 for Ethernet, protocol 0x0800 for IPv4, address lengths 6
    // and 4, then the operation, high byte first. With the two address pairs after it the message
    // is 8 + 10 + 10 = 28 bytes long.
    std::vector<std::uint8_t> message{0,
                                      1,
                                      8,
                                      0,
                                      6,
                                      4,
                                      static_cast<std::uint8_t>(operation >> 8),
                                      static_cast<std::uint8_t>(operation)};
    message.insert(message.end(), sender.begin(), sender.end());
    message.insert(message.end(), senderIp.begin(), senderIp.end());
    message.insert(message.end(), 6, 0);
    message.insert(message.end(), targetIp.begin(), targetIp.end());
    return message;
}

struct Message
{
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool conflict;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
// bytes.
void PrintTo(const Message& row, std::ostream* out)
{
    *out << row.name;
}

class ArpConflictTest : public testing::TestWithParam<Message>
{};

TEST_P(ArpConflictTest, countsAsRfc5227Does)
{
    EXPECT_EQ(ArpShowsConflict(GetParam().bytes, kCandidate, kOwn), GetParam().conflict);
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::uint8_t value)
{
    // `at` is not checked, so it must lie inside the message.
    bytes[at] = value;
    return bytes;
}

// All zeros; as the sender's address this is what marks a request as a probe.
const Ipv4Address kNone{};
const Ipv4Address kOtherHost{198, 51, 100, 168};

// A conflict is a message sent from the candidate, or a probe for it from another card.
// ourOwnProbe differs from the row before it only in the sender's hardware address. Cutting to 27
// leaves the message one byte short, and the last two rows change the low byte of the hardware
// type and the high byte of the protocol.
INSTANTIATE_TEST_SUITE_P(
    Table, ArpConflictTest,
    testing::Values(
        Message{"replyFromTheCandidate", Arp(2, kOther, kCandidate, kNone), true},
        Message{"requestFromTheCandidate", Arp(1, kOther, kCandidate, kOtherHost), true},
        Message{"probeForItFromAnotherCard", Arp(1, kOther, kNone, kCandidate), true},
        Message{"ourOwnProbe", Arp(1, kOwn, kNone, kCandidate), false},
        Message{"replyFromAnotherAddress", Arp(2, kOther, kOtherHost, kNone), false},
        Message{"requestForItFromAnotherAddress", Arp(1, kOther, kOtherHost, kCandidate), false},
        Message{"probeForAnotherAddress", Arp(1, kOther, kNone, kOtherHost), false},
        Message{"truncated", Cut(Arp(2, kOther, kCandidate, kNone), 27), false},
        Message{"notEthernet", WithByte(Arp(2, kOther, kCandidate, kNone), 1, 6), false},
        Message{"notIpv4", WithByte(Arp(2, kOther, kCandidate, kNone), 2, 0x86), false}),
    CaseName());

} // namespace
