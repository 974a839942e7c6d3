/*
 * Checks PercentEncode() against expected texts, from an empty string up to one value that holds
 * all 256 byte values. Only letters, digits and "-._~" stay as they are; other bytes become "%"
 * and two upper-case hex digits.
 */
#include "PercentEncoding.h"

#include "CaseName.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct EncodingCase
{
    const char* name;
    std::string value;
    std::string encoded;
};

// Rows show by name in test listings.
void PrintTo(const EncodingCase& row, std::ostream* os)
{
    *os << row.name;
}

class PercentEncodingTest : public testing::TestWithParam<EncodingCase>
{};

TEST_P(PercentEncodingTest, encodesEveryByteOutsideTheUnreservedSet)
{
    EXPECT_EQ(PercentEncode(GetParam().value), GetParam().encoded);
}

using namespace std::string_literals;

// Every byte from 0 to 255 in order, and its encoding written out by the rule.
EncodingCase EveryByte()
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    EncodingCase row{"everyByte", {}, {}};
    // An int counter, because an unsigned char would wrap from 255 to 0 and the loop would never
    // end.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        row.value += c;
        // isalnum gets the int, which stays within 0 to 255; a char could be negative for bytes
        // from 0x80 up, which the function doesn't accept.
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            row.encoded += c;
        } else {
            // High half first: byte 0x2F, "/", gives kHex[2] and kHex[15], so %2F.
            row.encoded += {'%', kHex[byte >> 4], kHex[byte & 0xf]};
        }
    }
    return row;
}

INSTANTIATE_TEST_SUITE_P(
    Values, PercentEncodingTest,
    testing::Values(
        EncodingCase{"empty", "", ""}, EncodingCase{"unreservedStay", "AZaz09-._~", "AZaz09-._~"},
        EncodingCase{"space", "two words", "two%20words"},
        EncodingCase{"generalDelimiters", ":/?#[]@", "%3A%2F%3F%23%5B%5D%40"},
        EncodingCase{"subDelimiters", "!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
        EncodingCase{"percentSign", "100%", "100%25"},
        EncodingCase{"lineBreaks", "a\r\nb", "a%0D%0Ab"},
        EncodingCase{"zeroByte", "a\0b"s, "a%00b"}, EncodingCase{"deleteByte", "\x7f", "%7F"},
        EncodingCase{"utf8BytesEachEncoded",
                     "K\xc3\xbc"
                     "che",
                     "K%C3%BCche"},
        EncodingCase{"highByteUpperCaseHex", "\xff\xab", "%FF%AB"},
        EncodingCase{"latin1ByteAsItStands", "\xe4", "%E4"}, EveryByte()),
    CaseName());

} // namespace
