/*
 * Checks how a raw query string is split and percent-decoded into an ordered list of parameters.
 * Each row gives the raw text and either the expected list or no value at all, which stands for a
 * query refused as a whole. An empty query is valid and yields an empty list, so the two outcomes
 * must not be confused.
 */
#include "QueryParams.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace {

struct QueryCase
{
    const char* name;
    std::string raw;
    std::optional<std::vector<QueryParam>> expected;
};

// Test names carry the row name; the bytes of the row say nothing.
void PrintTo(const QueryCase& row, std::ostream* out)
{
    *out << row.name;
}

class QueryDecoding : public testing::TestWithParam<QueryCase>
{};

TEST_P(QueryDecoding, yieldsTheParametersInOrder)
{
    const auto decoded = DecodeQuery(GetParam().raw);
    // Stops the test when only one side has a value, so the comparison below never dereferences an
    // empty optional.
    ASSERT_EQ(decoded.has_value(), GetParam().expected.has_value());
    if (decoded) {
        EXPECT_EQ(*decoded, *GetParam().expected);
    }
}

using P = std::vector<QueryParam>;

// Splitting comes before decoding, so %26 in Pass ends up as a plain & inside the value. In the
// zeroByte row the literal is cut in two because "\02" would be read as one octal escape; the
// length 3 then covers 1, the zero byte and 2.
INSTANTIATE_TEST_SUITE_P(
    Queries, QueryDecoding,
    testing::Values(
        QueryCase{"empty", "", P{}},
        QueryCase{"plain", "Action=Set&User=bob", P{{"Action", "Set"}, {"User", "bob"}}},
        QueryCase{"repeatedKeysKept", "Cmd=a&x=1&Cmd=b", P{{"Cmd", "a"}, {"x", "1"}, {"Cmd", "b"}}},
        QueryCase{"escapesDecoded", "Pass=x%26Cmd%3DReboot.cgi%23%20%25",
                  P{{"Pass", "x&Cmd=Reboot.cgi# %"}}},
        QueryCase{"lowerCaseHex", "a=%c3%a9", P{{"a", "\xc3\xa9"}}},
        QueryCase{"zeroByte", "a=1%002",
                  P{{"a", std::string("1\0"
                                      "2",
                                      3)}}},
        QueryCase{"lineBreaks", "a=%0D%0A", P{{"a", "\r\n"}}},
        QueryCase{"plusStays", "a=b+c", P{{"a", "b+c"}}},
        QueryCase{"emptyValue", "DNS0=&DNS1=", P{{"DNS0", ""}, {"DNS1", ""}}},
        QueryCase{"keyWithoutEquals", "flag&a=1", P{{"flag", ""}, {"a", "1"}}},
        QueryCase{"valueWithEquals", "a=b=c", P{{"a", "b=c"}}},
        QueryCase{"emptyPiecesSkipped", "&a=1&&", P{{"a", "1"}}},
        QueryCase{"truncatedEscape", "a=%4", std::nullopt},
        QueryCase{"lonePercent", "a=%", std::nullopt}, QueryCase{"notHex", "a=%G1", std::nullopt},
        QueryCase{"brokenEscapeInKey", "%zz=1", std::nullopt}),
    CaseName());

} // namespace
