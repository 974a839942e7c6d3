/*
 * Pins the JSON text of the command log, from a single string up to a complete line. Rows of raw
 * bytes go through JsonString and are compared with the expected literal, quotes included.
 * CommandLogLine gets one filled record and must return the exact line, so the order of the fields
 * and the lack of blanks between them are fixed too.
 */
#include "CommandLog.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace {

struct JsonCase
{
    const char* name;
    std::string bytes;
    std::string json;
};

// Test names carry the row name; the bytes of the row say nothing.
void PrintTo(const JsonCase& row, std::ostream* out)
{
    *out << row.name;
}

class JsonStrings : public testing::TestWithParam<JsonCase>
{};

TEST_P(JsonStrings, escapeWhatJsonCannotHoldAsItIs)
{
    EXPECT_EQ(JsonString(GetParam().bytes), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, JsonStrings,
    testing::Values(JsonCase{"plain", "abc", "\"abc\""},
                    JsonCase{"quoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                    JsonCase{"controls", std::string("\r\n\t\0\x7f", 5),
                             "\"\\u000d\\u000a\\u0009\\u0000\\u007f\""},
                    JsonCase{"utf8PassesThrough", "\xc3\xa9\xe2\x82\xac",
                             "\"\xc3\xa9\xe2\x82\xac\""},
                    JsonCase{"invalidUtf8Escaped", "\xff\xc3", "\"\\u00ff\\u00c3\""},
                    JsonCase{"overlongEscaped", "\xc0\xaf", "\"\\u00c0\\u00af\""},
                    JsonCase{"surrogateEscaped", "\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""}),
    CaseName());

TEST(CommandLogLine, keepsParametersInOrderWithRepeatedKeys)
{
    // Cmd occurs twice, which is why the parameters are expected as an array of pairs: as keys of
    // a JSON object the two could not be told apart reliably.
    const CommandRecord record{
        "00:11:22:33:44:55",
        "/Cmd.cgi",
        "Cmd=Reboot.cgi&RebootNow=1&Cmd=PPPoE.cgi&Action=Set",
        {{"Cmd", "Reboot.cgi"}, {"RebootNow", "1"}, {"Cmd", "PPPoE.cgi"}, {"Action", "Set"}},
        true,
        200};
    EXPECT_EQ(CommandLogLine(record),
              R"({"mac":"00:11:22:33:44:55","path":"/Cmd.cgi",)"
              R"("query":"Cmd=Reboot.cgi&RebootNow=1&Cmd=PPPoE.cgi&Action=Set",)"
              R"("params":[["Cmd","Reboot.cgi"],["RebootNow","1"],["Cmd","PPPoE.cgi"],)"
              R"(["Action","Set"]],"authorized":true,"status":200})");
}

} // namespace
