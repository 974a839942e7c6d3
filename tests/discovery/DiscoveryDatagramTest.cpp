/*
 * Checks which datagrams DecodeReply accepts and what it reads from them, and pins the probe
 * bytes. The table starts from one complete default reply, then shortens it, overwrites single
 * bytes or swaps the port text, and pairs each result with an expected DecodedReply or with
 * nullopt for a rejection. The expected values are built the same way, as small changes to the
 * full reply, so each case states only what differs.
 */
#include "DiscoveryDatagram.h"

#include "CaseName.h"
#include "ReplyBytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the decoder must make of the complete default reply.
DecodedReply FullReply()
{
    // These values must match the defaults that ReplyDatagram({}) encodes, since uncut default
    // replies are compared with them. Changing one side alone fails many cases at once.
    DecodedReply r;
    r.tag = {0x01, 0x02, 0x03, 0x04};
    r.ip = {192, 0, 2, 10};
    r.mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    r.netmask = {255, 255, 255, 0};
    r.gateway = {192, 0, 2, 1};
    // Distinct rising bytes make a shifted or shortened copy show up in the comparison.
    r.extra = {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
               0x6a, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f, 0x70, 0x71, 0x72, 0x73};
    r.httpPort = 8080;
    r.secondPort = 554;
    r.hasFlagByte = true;
    r.flagByte = true;
    return r;
}

DecodedReply Changed(const std::function<void(DecodedReply&)>& change)
{
    DecodedReply r = FullReply();
    change(r);
    return r;
}

struct CodecCase
{
    std::string name;
    std::vector<std::uint8_t> datagram;
    // Kept apart from the datagram's size so that a case can pair intact reply bytes with a
    // negative receive result, such as -1, which must still be rejected.
    long received;
    std::optional<DecodedReply> expected;
};

CodecCase Case(std::string name, std::vector<std::uint8_t> datagram,
               std::optional<DecodedReply> expected)
{
    // The size is read before the datagram is moved into the result; read afterwards, it would
    // come from a moved-from vector.
    const long received = static_cast<long>(datagram.size());
    return {std::move(name), std::move(datagram), received, std::move(expected)};
}

// Takes a std::string so that the text can hold a zero byte: portEndsAtZeroByte passes the four
// characters 8, zero, 9, 9 and expects port 8.
std::vector<std::uint8_t> WithHttpPortText(const std::string& text)
{
    ReplyFields f;
    f.httpPortText = text;
    return ReplyDatagram(f);
}

std::vector<std::uint8_t> Replaced(std::size_t offset, std::uint8_t value)
{
    auto d = ReplyDatagram({});
    // The index is unchecked, so the offset must lie inside the default reply.
    d[offset] = value;
    return d;
}

// The port is signed and wider than 16 bits on purpose: "-1234" must stay negative and "99999"
// must come out as 99999, not wrapped.
DecodedReply WithHttpPort(std::int32_t port)
{
    return Changed([port](DecodedReply& r) { r.httpPort = port; });
}

std::vector<CodecCase> CodecCases()
{
    const auto cut = [](std::size_t length) { return ReplyDatagram({}, length); };
    // Expected result for lengths 33 to 62. A 40-byte reply carries 40 - 33 = 7 extra bytes, so
    // r.extra holds 0x60 to 0x66 and then 13 zeros. At 62 bytes all 20 are present, yet both ports
    // still read 0.
    const auto noPortsNoFlag = [](std::size_t extraKept) {
        return Changed([extraKept](DecodedReply& r) {
            std::fill(r.extra.begin() + static_cast<std::ptrdiff_t>(extraKept), r.extra.end(), 0);
            r.httpPort = 0;
            r.secondPort = 0;
            r.hasFlagByte = false;
            r.flagByte = false;
        });
    };
    ReplyFields flagTwo;
    // Any value but 1 would do only if the decoder agrees; here 2 must read as clear while
    // hasFlagByte stays true.
    flagTwo.flag = 2;
    std::vector<std::uint8_t> lowerCase = ReplyDatagram({});
    std::copy_n("ipcnis", 6, lowerCase.begin());

    return {
        Case("empty", cut(0), std::nullopt),
        Case("probeSized", cut(7), std::nullopt),
        Case("length32", cut(32), std::nullopt),
        Case("length33HasZeroExtraAndNoPorts", cut(33), noPortsNoFlag(0)),
        Case("length40KeepsSevenExtraBytesAndZeroFillsTheRest", cut(40), noPortsNoFlag(7)),
        Case("length62IgnoresDigitsOfThePortFields", cut(62), noPortsNoFlag(20)),
        Case("length63DecodesPortsWithoutFlag", cut(63), Changed([](DecodedReply& r) {
                 r.hasFlagByte = false;
                 r.flagByte = false;
             })),
        Case("length64DecodesFlag", cut(64), FullReply()),
        Case("length100", cut(100), FullReply()),
        Case("length101IsDiscardedWhole", cut(101), std::nullopt),
        {"failedReceive", ReplyDatagram({}), -1, std::nullopt},
        {"oversizedReportedNegative", ReplyDatagram({}, 101), -90, std::nullopt},
        Case("flagByteTwoIsClear", ReplyDatagram(flagTwo, 64),
             Changed([](DecodedReply& r) { r.flagByte = false; })),
        Case("lowerCaseMagic", lowerCase, std::nullopt),
        Case("sixthMagicByteChanged", Replaced(5, 'T'), std::nullopt),
        Case("firstMagicByteChanged", Replaced(0, 'J'), std::nullopt),
        Case("byte6Zero", Replaced(6, 0x00), FullReply()),
        Case("byte6AllOnes", Replaced(6, 0xFF), FullReply()),
        Case("portLeadingZeros", WithHttpPortText("00080"), WithHttpPort(80)),
        Case("portLeadingSpaces", WithHttpPortText("   80"), WithHttpPort(80)),
        Case("portDigitsThenLetters", WithHttpPortText("81abc"), WithHttpPort(81)),
        Case("portFiveLetters", WithHttpPortText("abcde"), WithHttpPort(0)),
        Case("portNegative", WithHttpPortText("-1234"), WithHttpPort(-1234)),
        Case("portPlusSign", WithHttpPortText("+8081"), WithHttpPort(8081)),
        Case("portLeadingTabAndNewline", WithHttpPortText("\t\n443"), WithHttpPort(443)),
        Case("portSignWithoutDigits", WithHttpPortText("-abcd"), WithHttpPort(0)),
        Case("portTwoSigns", WithHttpPortText("+-123"), WithHttpPort(0)),
        Case("portEndsAtZeroByte",
             WithHttpPortText(std::string("8\0"
                                          "99",
                                          4)),
             WithHttpPort(8)),
        Case("portFiveNines", WithHttpPortText("99999"), WithHttpPort(99999)),
    };
}

// Names the case instead of dumping its bytes in test listings.
void PrintTo(const CodecCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeReplyTest : public testing::TestWithParam<CodecCase>
{};

TEST_P(DecodeReplyTest, acceptsAndDecodesByLengthAndMagic)
{
    const CodecCase& c = GetParam();
    const std::optional<DecodedReply> decoded = DecodeReply(AreaOf(c.datagram), c.received);
    // Stops the test on a mismatch, so the dereference below never touches an empty optional. For
    // a rejected datagram both are empty and nothing is left to compare.
    ASSERT_EQ(decoded.has_value(), c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(*decoded, *c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Datagrams, DecodeReplyTest, testing::ValuesIn(CodecCases()), CaseName());

TEST(DiscoveryProbeTest, isTheSevenProbeBytes)
{
    const std::array<std::uint8_t, 7> expected{'I', 'P', 'E', 'N', 'I', 'S', 0x02};
    EXPECT_EQ(DiscoveryProbe, expected);
}

} // namespace
