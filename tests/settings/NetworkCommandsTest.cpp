/*
 * Checks the URLs that the network command builders return, in two ways. One table compares each
 * URL with its full literal text, which fixes parameter names, order and escaping. The other
 * decodes the URL back into pairs, for values full of characters that mean something in a query.
 * Both tables hold the builder call as a lambda, so it runs inside the test body. The account
 * helpers start from one full account and change only what their rows are about, so a change to
 * that account must also be made in the expected texts.
 */
#include "NetworkCommands.h"

#include "CaseName.h"
#include "QueryParts.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace std::string_literals;

const std::string base = "http://192.0.2.10";
const Ipv4Bytes ip{192, 0, 2, 10};
const Ipv4Bytes netmask{255, 255, 255, 0};
const Ipv4Bytes gateway{192, 0, 2, 1};

// Each text field gets its own value, so two fields swapped in a builder would show up in the URL.
// fullAccountBlock spells out the same values and has to change along with them.
PppoeParams FullAccount()
{
    PppoeParams account;
    account.pppoeUser = "dsl-user";
    account.pppoePassword = "dsl-pass";
    account.sendMail = true;
    account.mailServer = "smtp.example.net";
    account.sender = "cam@example.net";
    account.receiver = "me@example.net";
    account.mailUser = "mailer";
    account.mailPassword = "mail-pass";
    account.subject = "Dialled";
    // This flag decides whether CheckFlag=CHECK is expected; the mail password is sent whatever it
    // says.
    account.mailPasswordOn = true;
    account.dialOnPowerUp = true;
    return account;
}

PppoeParams WithoutMailPasswordBox()
{
    PppoeParams account = FullAccount();
    account.mailPasswordOn = false;
    return account;
}

PppoeParams QuietConnectAccount()
{
    PppoeParams account = FullAccount();
    account.sendMail = false;
    account.dialOnPowerUp = false;
    return account;
}

// Left raw, this password would end at its first "&" and the rest would read as two more
// parameters. Encoded, it stays one value: "&" becomes %26 and "=" becomes %3D.
PppoeParams WithHostilePassword()
{
    PppoeParams account = FullAccount();
    account.pppoePassword = "x&Cmd=Reboot.cgi&RebootNow=1";
    return account;
}

// What FullAccount() becomes in a query, in the order the builders write it. It starts without
// "&", so the text before it has to supply one; "@" appears as %40.
const std::string fullAccountBlock =
    "User=dsl-user&Pass=dsl-pass&Mail=true&MailServer=smtp.example.net"
    "&Sender=cam%40example.net&Receiver=me%40example.net&MailUser=mailer"
    "&MailPassWord=mail-pass&Subject=Dialled&CheckFlag=CHECK&ConnectOnBoot=true";

struct UrlCase
{
    const char* name;
    std::function<std::string()> build;
    std::string url;
};

// Rows show by name in test listings.
void PrintTo(const UrlCase& row, std::ostream* os)
{
    *os << row.name;
}

class CommandUrlTest : public testing::TestWithParam<UrlCase>
{};

TEST_P(CommandUrlTest, buildsTheExactUrl)
{
    EXPECT_EQ(GetParam().build(), GetParam().url);
}

// The second argument of the wlan and eth builders selects IPWay: 0 gives "manually", while 1 and,
// in a wlan row, -1 give "dhcp". The wlan addresses and the DNS values are expected in both modes.
// GoogleTest needs the test names that come out of CaseName() to be unique.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandUrlTest,
    testing::Values(
        UrlCase{"wlanManualAddressing",
                [] { return BuildWlanSetIpUrl(base, 0, "Porch", ip, netmask, gateway); },
                "http://192.0.2.10/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true"
                "&IPWay=manually&CameraName=Porch&IP=192.0.2.10&Netmask=255.255.255.0"
                "&Gateway=192.0.2.1"},
        UrlCase{"wlanDhcpStillSendsTheAddresses",
                [] { return BuildWlanSetIpUrl(base, 1, "Porch", ip, netmask, gateway); },
                "http://192.0.2.10/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true"
                "&IPWay=dhcp&CameraName=Porch&IP=192.0.2.10&Netmask=255.255.255.0"
                "&Gateway=192.0.2.1"},
        UrlCase{"wlanAnyNonzeroModeIsDhcp",
                [] { return BuildWlanSetIpUrl(base, -1, "Porch", ip, netmask, gateway); },
                "http://192.0.2.10/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true"
                "&IPWay=dhcp&CameraName=Porch&IP=192.0.2.10&Netmask=255.255.255.0"
                "&Gateway=192.0.2.1"},
        UrlCase{"wlanEmptyNameAndExtremeAddresses",
                [] {
                    // An empty name keeps its parameter, as "CameraName=", and octets print
                    // without padding at both ends of their range, 0 and 255.
                    return BuildWlanSetIpUrl(base, 0, "", {0, 0, 0, 0}, {255, 255, 255, 255},
                                             {0, 0, 0, 0});
                },
                "http://192.0.2.10/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true"
                "&IPWay=manually&CameraName=&IP=0.0.0.0&Netmask=255.255.255.255"
                "&Gateway=0.0.0.0"},
        UrlCase{
            "wlanTwentyCharacterNameSentWhole",
            [] { return BuildWlanSetIpUrl(base, 0, "Garden-Camera-No-123", ip, netmask, gateway); },
            "http://192.0.2.10/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true"
            "&IPWay=manually&CameraName=Garden-Camera-No-123&IP=192.0.2.10"
            "&Netmask=255.255.255.0&Gateway=192.0.2.1"},
        UrlCase{"wlanNameWithHashAndSpacesEncoded",
                [] { return BuildWlanSetIpUrl(base, 0, "Front door #2", ip, netmask, gateway); },
                "http://192.0.2.10/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true"
                "&IPWay=manually&CameraName=Front%20door%20%232&IP=192.0.2.10"
                "&Netmask=255.255.255.0&Gateway=192.0.2.1"},
        UrlCase{"wlanBaseUrlWithPortStandsAsGiven",
                [] {
                    return BuildWlanSetIpUrl("http://192.0.2.10:8080", 0, "Porch", ip, netmask,
                                             gateway);
                },
                "http://192.0.2.10:8080/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true"
                "&IPWay=manually&CameraName=Porch&IP=192.0.2.10&Netmask=255.255.255.0"
                "&Gateway=192.0.2.1"},
        UrlCase{"ethEmptyDnsNoRebootEmptyAccount",
                [] { return BuildEthSetupUrl(base, 0, "", "", "", false, PppoeParams{}); },
                "http://192.0.2.10/Cmd.cgi?Cmd=SetIP.cgi&Interface=eth1&Enable=true"
                "&IPWay=manually&DNS0=&DNS1=&DNS2=&Cmd=PPPoE.cgi&Action=Set&User=&Pass="
                "&Mail=false&MailServer=&Sender=&Receiver=&MailUser=&MailPassWord=&Subject="
                "&ConnectOnBoot=false"},
        UrlCase{"ethRebootStandsBetweenDnsAndPppoe",
                [] {
                    // Three commands share one query here, and their order is part of the
                    // expectation: SetIP.cgi, then Reboot.cgi, then PPPoE.cgi with the account.
                    return BuildEthSetupUrl(base, 1, "198.51.100.53", "198.51.100.54",
                                            "203.0.113.53", true, FullAccount());
                },
                "http://192.0.2.10/Cmd.cgi?Cmd=SetIP.cgi&Interface=eth1&Enable=true"
                "&IPWay=dhcp&DNS0=198.51.100.53&DNS1=198.51.100.54&DNS2=203.0.113.53"
                "&Cmd=Reboot.cgi&RebootNow=1&Cmd=PPPoE.cgi&Action=Set&" +
                    fullAccountBlock},
        UrlCase{"ethWithoutRebootPppoeFollowsDns",
                [] {
                    return BuildEthSetupUrl(base, 0, "198.51.100.53", "198.51.100.54",
                                            "203.0.113.53", false, FullAccount());
                },
                "http://192.0.2.10/Cmd.cgi?Cmd=SetIP.cgi&Interface=eth1&Enable=true"
                "&IPWay=manually&DNS0=198.51.100.53&DNS1=198.51.100.54&DNS2=203.0.113.53"
                "&Cmd=PPPoE.cgi&Action=Set&" +
                    fullAccountBlock},
        UrlCase{"pppoeSetWithCheckFlag", [] { return BuildPppoeUrl(base, "Set", FullAccount()); },
                "http://192.0.2.10/PPPoE.cgi?Action=Set&" + fullAccountBlock},
        UrlCase{"pppoeSetWithoutCheckFlagStillSendsMailPassword",
                [] { return BuildPppoeUrl(base, "Set", WithoutMailPasswordBox()); },
                "http://192.0.2.10/PPPoE.cgi?Action=Set&User=dsl-user&Pass=dsl-pass&Mail=true"
                "&MailServer=smtp.example.net&Sender=cam%40example.net"
                "&Receiver=me%40example.net&MailUser=mailer&MailPassWord=mail-pass"
                "&Subject=Dialled&ConnectOnBoot=true"},
        UrlCase{"pppoeConnectWithFlagsOff",
                [] { return BuildPppoeUrl(base, "Connect", QuietConnectAccount()); },
                "http://192.0.2.10/PPPoE.cgi?Action=Connect&User=dsl-user&Pass=dsl-pass"
                "&Mail=false&MailServer=smtp.example.net&Sender=cam%40example.net"
                "&Receiver=me%40example.net&MailUser=mailer&MailPassWord=mail-pass"
                "&Subject=Dialled&CheckFlag=CHECK&ConnectOnBoot=false"},
        UrlCase{"pppoeInjectedRebootStaysInsideThePassword",
                [] { return BuildPppoeUrl(base, "Set", WithHostilePassword()); },
                "http://192.0.2.10/PPPoE.cgi?Action=Set&User=dsl-user"
                "&Pass=x%26Cmd%3DReboot.cgi%26RebootNow%3D1&Mail=true"
                "&MailServer=smtp.example.net&Sender=cam%40example.net"
                "&Receiver=me%40example.net&MailUser=mailer&MailPassWord=mail-pass"
                "&Subject=Dialled&CheckFlag=CHECK&ConnectOnBoot=true"},
        UrlCase{"disconnectCarriesNoAccount", [] { return BuildPppoeDisconnectUrl(base); },
                "http://192.0.2.10/PPPoE.cgi?Action=Disconnect"}),
    CaseName());

// Values meant to break a query apart: each must reach the device as one whole value.
const std::string injection = "x&Cmd=Reboot.cgi&RebootNow=1";
// Expected in the URL as a%3Db%20c; a space sent as "+" would fail, since Decode() leaves "+"
// alone.
const std::string equalsAndSpace = "a=b c";
const std::string fragmentAndQuery = "#frag?q";
const std::string percentAndPlus = "100% +1";
// A raw CR LF would break the HTTP request line; it has to travel as %0D%0A.
const std::string lineBreak = "line\r\nbreak";
// The literal is split because "c" is a hex digit and would otherwise be taken into the \xbc
// escape.
const std::string utf8 = "K\xc3\xbc"
                         "che";
// The s suffix keeps all eight bytes; built from a plain literal, the string would stop after
// "nul".
const std::string zeroByte = "nul\0byte"s;
const std::string punctuation = "semi;colon/slash'\"<>";

// Gives each text field a different difficult value, so a mismatch also shows which field was
// mixed up. HostileAccountParts() lists the same assignments and must be kept in step.
PppoeParams HostileAccount(bool mailPasswordOn)
{
    PppoeParams account;
    account.pppoeUser = injection;
    account.pppoePassword = equalsAndSpace;
    account.sendMail = true;
    account.mailServer = fragmentAndQuery;
    account.sender = percentAndPlus;
    account.receiver = lineBreak;
    account.mailUser = utf8;
    account.mailPassword = zeroByte;
    account.subject = punctuation;
    account.mailPasswordOn = mailPasswordOn;
    account.dialOnPowerUp = false;
    return account;
}

// The pairs that HostileAccount() with the same flag has to decode to. Order matters, because the
// vectors are compared element by element: nine pairs, then CheckFlag if the flag is set, then
// ConnectOnBoot, which makes eleven or ten.
QueryParts HostileAccountParts(bool mailPasswordOn)
{
    QueryParts parts{{"User", injection},        {"Pass", equalsAndSpace},
                     {"Mail", "true"},           {"MailServer", fragmentAndQuery},
                     {"Sender", percentAndPlus}, {"Receiver", lineBreak},
                     {"MailUser", utf8},         {"MailPassWord", zeroByte},
                     {"Subject", punctuation}};
    if (mailPasswordOn) {
        parts.emplace_back("CheckFlag", "CHECK");
    }
    parts.emplace_back("ConnectOnBoot", "false");
    return parts;
}

// Takes head by value, so the shared constants passed in stay unchanged. Repeated keys are kept,
// which the several Cmd pairs need.
QueryParts Join(QueryParts head, const QueryParts& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Belongs to the eth rows below: mode 0 and the DNS arguments injection, fragmentAndQuery,
// equalsAndSpace, in that order. Changing either side alone breaks both rows.
const QueryParts ethSetIpParts{{"Cmd", "SetIP.cgi"},    {"Interface", "eth1"},
                               {"Enable", "true"},      {"IPWay", "manually"},
                               {"DNS0", injection},     {"DNS1", fragmentAndQuery},
                               {"DNS2", equalsAndSpace}};
const QueryParts rebootParts{{"Cmd", "Reboot.cgi"}, {"RebootNow", "1"}};
// Needed only where PPPoE.cgi follows inside a Cmd.cgi query. BuildPppoeUrl names PPPoE.cgi in the
// path, so its rows expect the Action pair without Cmd.
const QueryParts pppoeSetParts{{"Cmd", "PPPoE.cgi"}, {"Action", "Set"}};

// Like UrlCase, but expects decoded pairs, so a row states the values as typed and not their
// escapes.
struct StructureCase
{
    const char* name;
    std::function<std::string()> build;
    QueryParts parts;
};

// Rows show by name in test listings.
void PrintTo(const StructureCase& row, std::ostream* os)
{
    *os << row.name;
}

class HostileValueTest : public testing::TestWithParam<StructureCase>
{};

// Both checks are needed. Decode() passes raw bytes through, so an unescaped line break would
// still compare equal after decoding; QueryIsPlain() is what rejects it. An unescaped "&" counts
// as plain, but it splits the value into extra pairs and fails the comparison.
TEST_P(HostileValueTest, eachValueDecodesToExactlyWhatWasTyped)
{
    const std::string url = GetParam().build();
    EXPECT_TRUE(QueryIsPlain(url)) << url;
    EXPECT_EQ(DecodeQuery(url), GetParam().parts) << url;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HostileValueTest,
    testing::Values(
        StructureCase{"wlanCameraName",
                      [] { return BuildWlanSetIpUrl(base, 0, injection, ip, netmask, gateway); },
                      {{"Cmd", "SetIP.cgi"},
                       {"Interface", "wlan0"},
                       {"Enable", "true"},
                       {"IPWay", "manually"},
                       {"CameraName", injection},
                       {"IP", "192.0.2.10"},
                       {"Netmask", "255.255.255.0"},
                       {"Gateway", "192.0.2.1"}}},
        StructureCase{
            "ethSetupWithReboot",
            [] {
                // Decodes to 22 pairs: 7 for SetIP, 2 for the reboot, 2 for PPPoE and 11 for the
                // account. The "Cmd=Reboot.cgi" inside DNS0 must stay text, next to the real
                // reboot pair.
                return BuildEthSetupUrl(base, 0, injection, fragmentAndQuery, equalsAndSpace, true,
                                        HostileAccount(true));
            },
            Join(Join(Join(ethSetIpParts, rebootParts), pppoeSetParts), HostileAccountParts(true))},
        StructureCase{"ethSetupWithoutReboot",
                      [] {
                          // No reboot is asked for, so 19 pairs remain (7 + 2 + 10), and
                          // Reboot.cgi may appear only inside the DNS0 and User values.
                          return BuildEthSetupUrl(base, 0, injection, fragmentAndQuery,
                                                  equalsAndSpace, false, HostileAccount(false));
                      },
                      Join(Join(ethSetIpParts, pppoeSetParts), HostileAccountParts(false))},
        StructureCase{"pppoeSet", [] { return BuildPppoeUrl(base, "Set", HostileAccount(true)); },
                      Join({{"Action", "Set"}}, HostileAccountParts(true))},
        StructureCase{"pppoeConnect",
                      [] { return BuildPppoeUrl(base, "Connect", HostileAccount(false)); },
                      Join({{"Action", "Connect"}}, HostileAccountParts(false))}),
    CaseName());

} // namespace
