/*
 * Exercises both directions of the camera's DDNS settings: ParseDdnsReply, which reads a reply of
 * key and value lines into existing settings, and the functions that build the request URLs. The
 * parsing tests start from settings that are already filled and compare the whole result, so a
 * member that should have stayed alone shows up when it changes. The URL tests compare complete
 * strings, which fixes the order of the parameters and their encoding. One test joins the two and
 * sends a parsed reply back.
 */
#include "DdnsCommands.h"

#include "CaseName.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using namespace std::string_literals;

std::string ReadFixture(const std::string& name)
{
    // The folder comes from a macro that the build must define as a string. Binary mode keeps
    // carriage returns as they are in the file, which the CRLF fixture depends on.
    std::ifstream file(std::string(QUARN_SETTINGS_FIXTURES) + "/" + name, std::ios::binary);
    // A file that cannot be opened gives an empty string and no error here; the rows that use a
    // fixture then fail because no member changes.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Settings as an earlier reply or the user left them, so that untouched members show.
DdnsSettings Previous(int enable)
{
    DdnsSettings settings;
    // Chosen by the row, so that it can start from the opposite of the value it expects and a
    // missing write is noticed.
    settings.enable = enable;
    settings.user = "old-user";
    settings.pass = "old-pass";
    settings.domainName = "old.example.net";
    settings.proxy = "old-proxy";
    settings.proxyUser = "old-proxy-user";
    settings.proxyPass = "old-proxy-pass";
    settings.info = "old-info";
    return settings;
}

// Makes the settings comparable in one step. A member added to DdnsSettings has to be added here
// too, or the tests will not notice when it is wrong.
auto Fields(const DdnsSettings& s)
{
    return std::make_tuple(s.enable, s.user, s.pass, s.domainName, s.proxy, s.proxyUser,
                           s.proxyPass, s.info);
}

void Unchanged(DdnsSettings&) {}

void DeviceReply(DdnsSettings& s)
{
    s.enable = 1;
    s.user = "ddns-user";
    // The password holds the separator itself, so the fixtures also show that only the first one
    // splits a line.
    s.pass = "s3cret = yes";
    s.domainName = "porch.example.net";
    s.proxy = "198.51.100.8:3128";
    s.proxyUser = "proxy-user";
    s.proxyPass = "proxy-pass";
    s.info = "Update OK";
}

struct ParseCase
{
    const char* name;
    // A string with its own length, because some bodies hold zero bytes that would end a plain C
    // string.
    std::string body;
    int enableBefore;
    // Applied to a copy of the starting settings to get the expected result, so a row states only
    // what the reply should alter.
    std::function<void(DdnsSettings&)> change;
};

// Rows show by name in test listings.
void PrintTo(const ParseCase& row, std::ostream* os)
{
    *os << row.name;
}

class DdnsReplyTest : public testing::TestWithParam<ParseCase>
{};

TEST_P(DdnsReplyTest, writesOnlyTheKeysOfCompleteLines)
{
    DdnsSettings settings = Previous(GetParam().enableBefore);
    DdnsSettings expected = settings;
    GetParam().change(expected);

    ParseDdnsReply(GetParam().body, settings);

    EXPECT_EQ(Fields(settings), Fields(expected));
}

// A line splits at its first space, equals sign, space, so "User = a = b" gives the value "a = b".
// Enable is off only for exactly 0; an empty value, "false" and "0 " with a trailing space all
// switch it on. One carriage return before the newline belongs to the line end, so "a\rb\r\r\n"
// keeps "a\rb\r". Text after the last newline is ignored as incomplete, even when it looks whole.
// The s suffix keeps the zero bytes in the literals.
INSTANTIATE_TEST_SUITE_P(
    Replies, DdnsReplyTest,
    testing::Values(
        ParseCase{"enableZeroSwitchesOff", "Enable = 0\n", 1, [](auto& s) { s.enable = 0; }},
        ParseCase{"enableOneSwitchesOn", "Enable = 1\n", 0, [](auto& s) { s.enable = 1; }},
        ParseCase{"enableEmptySwitchesOn", "Enable = \n", 0, [](auto& s) { s.enable = 1; }},
        ParseCase{"enableFalseSwitchesOn", "Enable = false\n", 0, [](auto& s) { s.enable = 1; }},
        ParseCase{"enableZeroWithSpaceSwitchesOn", "Enable = 0 \n", 0,
                  [](auto& s) { s.enable = 1; }},
        ParseCase{"enableZeroWithCrlfSwitchesOff", "Enable = 0\r\n", 1,
                  [](auto& s) { s.enable = 0; }},
        ParseCase{"valueMayHoldTheSeparator", "User = a = b\n", 0,
                  [](auto& s) { s.user = "a = b"; }},
        ParseCase{"emptyValueEmptiesTheMember", "User = \n", 0, [](auto& s) { s.user = ""; }},
        ParseCase{"trailingSpacesStay", "DomainName = cam.example.net  \n", 0,
                  [](auto& s) { s.domainName = "cam.example.net  "; }},
        ParseCase{"equalsWithoutSpacesSkipped", "User=x\n", 0, Unchanged},
        ParseCase{"lowerCaseKeySkipped", "user = x\n", 0, Unchanged},
        ParseCase{"leadingSpaceInKeySkipped", " User = x\n", 0, Unchanged},
        ParseCase{"unknownKeySkipped", "Status = x\n", 0, Unchanged},
        ParseCase{"emptyKeySkipped", " = x\n", 0, Unchanged},
        ParseCase{"emptyLineSkipped", "\n", 0, Unchanged},
        ParseCase{"emptyCrlfLineSkipped", "\r\n", 0, Unchanged},
        ParseCase{"keyOnTwoLinesTakesTheSecond", "User = first\nUser = second\n", 0,
                  [](auto& s) { s.user = "second"; }},
        ParseCase{"finalFragmentWithoutNewlineIgnored", "User = x\nInfo = online", 0,
                  [](auto& s) { s.user = "x"; }},
        ParseCase{"finalFragmentEndingInCarriageReturnIgnored", "Info = online\r", 0, Unchanged},
        ParseCase{"bodyWithoutNewlineYieldsNothing", "Enable = 1", 0, Unchanged},
        ParseCase{"emptyBodyChangesNothing", "", 0, Unchanged},
        ParseCase{"zeroBytesInValueKept", "Pass = a\0b\0\n"s, 0,
                  [](auto& s) { s.pass = "a\0b\0"s; }},
        ParseCase{"zeroByteInKeySkipped", "User\0 = x\n"s, 0, Unchanged},
        ParseCase{"onlyTheLineEndCarriageReturnGoes", "User = a\rb\r\r\n", 0,
                  [](auto& s) { s.user = "a\rb\r"; }},
        ParseCase{"loneCarriageReturnIsNoLineEnd", "User = x\rPass = y\n", 0,
                  [](auto& s) { s.user = "x\rPass = y"; }},
        ParseCase{"deviceReplyWithLf", ReadFixture("ddns-reply-lf.txt"), 0, DeviceReply},
        ParseCase{"deviceReplyWithCrlf", ReadFixture("ddns-reply-crlf.txt"), 0, DeviceReply}),
    CaseName());

TEST(DdnsReply, parsedCrlfReplyGoesBackWithoutCarriageReturns)
{
    DdnsSettings settings;
    ParseDdnsReply(ReadFixture("ddns-reply-crlf.txt"), settings);

    // A carriage return left on a value would appear as %0D at its end. The reply's Info is parsed
    // but has no place in the URL.
    EXPECT_EQ(BuildSetDdnsUrl("http://192.0.2.10", settings),
              "http://192.0.2.10/SetDDNS.cgi?Enable=true&User=ddns-user"
              "&Pass=s3cret%20%3D%20yes&DomainName=porch.example.net"
              "&Proxy=198.51.100.8%3A3128&ProxyUser=proxy-user&ProxyPass=proxy-pass");
}

TEST(DdnsCommands, getDdnsHasNoQuery)
{
    EXPECT_EQ(BuildGetDdnsUrl("http://192.0.2.10:8080"), "http://192.0.2.10:8080/GetDDNS.cgi");
}

DdnsSettings Filled(int enable)
{
    DdnsSettings settings;
    settings.enable = enable;
    settings.user = "a&b";
    // Sent as it is, this value would add a second Enable parameter to the query. Encoded, it
    // becomes x%26Enable%3Dfalse and stays part of Pass.
    settings.pass = "x&Enable=false";
    settings.domainName = "porch.example.net";
    settings.proxy = "198.51.100.8:3128";
    // The literal is split because a hex escape takes all the hex digits that follow, and the c of
    // the next part would be read into \xbc. The two bytes are one letter in UTF-8 and are encoded
    // one by one as %C3%BC.
    settings.proxyUser = "K\xc3\xbc"
                         "che #1";
    // Line ends and the percent sign itself must be encoded too, as %0D%0A and %25.
    settings.proxyPass = "line\r\nbreak%";
    settings.info = "ignored";
    return settings;
}

DdnsSettings SwitchedTo(int enable)
{
    DdnsSettings settings;
    settings.enable = enable;
    return settings;
}

DdnsSettings OnlyInfo()
{
    DdnsSettings settings;
    // Looks like a parameter of its own, so it would be easy to see in the URL if this member were
    // ever sent.
    settings.info = "Info&Enable=true";
    return settings;
}

struct SetDdnsCase
{
    const char* name;
    std::string baseUrl;
    DdnsSettings settings;
    std::string url;
};

// Rows show by name in test listings.
void PrintTo(const SetDdnsCase& row, std::ostream* os)
{
    *os << row.name;
}

class SetDdnsUrlTest : public testing::TestWithParam<SetDdnsCase>
{};

TEST_P(SetDdnsUrlTest, sendsEveryParameterInOrder)
{
    EXPECT_EQ(BuildSetDdnsUrl(GetParam().baseUrl, GetParam().settings), GetParam().url);
}

// Empty members still send their name and equals sign, so the query has the same seven parameters
// in the same order for any settings. Enable is sent as a word, and 7 gives true just as 1 does.
// The path is joined straight to the base URL, which here has no slash at its end and may carry a
// port.
INSTANTIATE_TEST_SUITE_P(
    Urls, SetDdnsUrlTest,
    testing::Values(
        SetDdnsCase{"allEmptyAndOff", "http://192.0.2.10", DdnsSettings{},
                    "http://192.0.2.10/SetDDNS.cgi?Enable=false&User=&Pass=&DomainName=&Proxy="
                    "&ProxyUser=&ProxyPass="},
        SetDdnsCase{"switchedOn", "http://192.0.2.10", SwitchedTo(1),
                    "http://192.0.2.10/SetDDNS.cgi?Enable=true&User=&Pass=&DomainName=&Proxy="
                    "&ProxyUser=&ProxyPass="},
        SetDdnsCase{"anyNonzeroIsOn", "http://192.0.2.10:8080", SwitchedTo(7),
                    "http://192.0.2.10:8080/SetDDNS.cgi?Enable=true&User=&Pass=&DomainName="
                    "&Proxy=&ProxyUser=&ProxyPass="},
        SetDdnsCase{"valuesEncoded", "http://192.0.2.10", Filled(0),
                    "http://192.0.2.10/SetDDNS.cgi?Enable=false&User=a%26b"
                    "&Pass=x%26Enable%3Dfalse&DomainName=porch.example.net"
                    "&Proxy=198.51.100.8%3A3128&ProxyUser=K%C3%BCche%20%231"
                    "&ProxyPass=line%0D%0Abreak%25"},
        SetDdnsCase{"infoNeverSent", "http://192.0.2.10", OnlyInfo(),
                    "http://192.0.2.10/SetDDNS.cgi?Enable=false&User=&Pass=&DomainName=&Proxy="
                    "&ProxyUser=&ProxyPass="}),
    CaseName());

} // namespace
