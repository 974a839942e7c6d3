/*
 * Pins down how the text of a site file becomes rows, and how a faulty or foreign file is
 * described to the user. ReadSiteFile is given whole files as strings in memory and returns either
 * the rows or no value, with the faults in the errors vector; ErrorText turns a fault into the
 * printed line. Tables cover refused files, refused addresses and spreadsheet variants, and single
 * tests cover encodings, limits and line numbers. NotCsvLook and NotCsvText are tested apart from
 * the reader. Messages are compared whole, so new wording has to be changed here as well.
 */
#include "SiteFile.h"

#include "CaseName.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Filled by position in the table: the case's name, the file, the message.
struct BadFile
{
    const char* name;
    // The whole file with its header and its line ends, which may be CR LF or LF.
    std::string text;
    // The first error, as ombrin-config prints it for a file named site.csv.
    std::string error;
};

// Empty on purpose: the reader needs no state between cases, only the parameter.
class BadSiteFileTest : public testing::TestWithParam<BadFile>
{};

// One bad row, or a bad header, refuses the whole file: no row comes back to be sent.
TEST_P(BadSiteFileTest, isRefusedWithLineAndColumn)
{
    std::vector<SiteFileError> errors;
    // Holds for a file with good rows as well: duplicateMac has two of them before the bad one,
    // and still no rows come back.
    EXPECT_FALSE(ReadSiteFile(GetParam().text, errors).has_value());
    // Stops before front() is called on an empty vector.
    ASSERT_FALSE(errors.empty());
    // Only the first error counts here, so a case may cause more; badFileNamesEveryError checks
    // that the later ones are reported.
    EXPECT_EQ(ErrorText("site.csv", errors.front()), GetParam().error);
}

// Joins times copies of text; zero or less gives an empty string. The std::string constructor can
// repeat only a single char, while é takes two bytes in UTF-8, so that Repeated("\xC3\xA9", 2)
// yields four bytes.
std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

const std::string kGood = "02:00:00:00:00:01,192.0.2.110\r\n";

INSTANTIATE_TEST_SUITE_P(
    , BadSiteFileTest,
    testing::Values(
        BadFile{"unknownColumn", "mac,ip,colour\r\n02:00:00:00:00:01,192.0.2.110,red\r\n",
                "site.csv: line 1, column 3 (colour): unknown column"},
        BadFile{"unknownColumnIsNamedWithoutItsSpaces", "MAC; Colour \r\n",
                "site.csv: line 1, column 2 (Colour): unknown column"},
        BadFile{"columnTwiceInAnotherCase", "mac,ip,IP \r\n",
                "site.csv: line 1, column 3 (ip): the column is also column 2"},
        BadFile{"columnTwice", "mac,ip,ip\r\n",
                "site.csv: line 1, column 3 (ip): the column is "
                "also column 2"},
        BadFile{"noMacColumn", "ip\r\n192.0.2.110\r\n", "site.csv: line 1: there is no mac column"},
        BadFile{"emptyFile", "",
                "site.csv: line 1: the file is empty: it needs a header line "
                "with mac"},
        BadFile{"duplicateMac",
                "mac,ip\r\n" + kGood + "02:00:00:00:00:02,192.0.2.111\n02:00:00:00:00:01,\n",
                "site.csv: line 4, column 1 (mac): 02:00:00:00:00:01 is also on line 2"},
        BadFile{"macInCapitalsIsTheSameMac",
                "mac,ip\r\n" + kGood + "02:00:00:00:00:0A,\n02:00:00:00:00:0a,\n",
                "site.csv: line 4, column 1 (mac): 02:00:00:00:00:0a is also on line 3"},
        BadFile{"twoRowsWantOneAddress", "mac,ip\r\n" + kGood + "02:00:00:00:00:02,192.0.2.110\r\n",
                "site.csv: line 3, column 2 (ip): 192.0.2.110 is also wanted on line 2"},
        BadFile{"octetOver255", "mac,ip\r\n" + kGood + "02:00:00:00:00:02,192.0.2.300\r\n",
                "site.csv: line 3, column 2 (ip): 300 is not a valid entry. Please specify a "
                "value between 0 and 255."},
        BadFile{"gatewayOctetOver255", "mac,gateway\r\n02:00:00:00:00:01,256.0.2.1\r\n",
                "site.csv: line 2, column 2 (gateway): 256 is not a valid entry. Please specify "
                "a value between 0 and 255."},
        BadFile{"notAnAddress", "mac,ip\r\n02:00:00:00:00:01,192.0.2\r\n",
                "site.csv: line 2, column 2 (ip): 192.0.2 is not an IPv4 address"},
        BadFile{"netmaskNotContiguous", "mac,netmask\r\n02:00:00:00:00:01,255.0.255.0\r\n",
                "site.csv: line 2, column 2 (netmask): 255.0.255.0 is not a netmask: its ones "
                "are not contiguous"},
        BadFile{"nameOver20Bytes", "mac,name\r\n02:00:00:00:00:01,Front door camera 001\r\n",
                "site.csv: line 2, column 2 (name): the text is 21 bytes long, at most 20"},
        // Counted in the Latin-1 bytes sent, not in the file's 42 bytes of UTF-8.
        BadFile{"nameOver20BytesInLatin1",
                "mac,name\r\n02:00:00:00:00:01," + Repeated("\xC3\xA9", 21) + "\r\n",
                "site.csv: line 2, column 2 (name): the text is 21 bytes long, at most 20"},
        BadFile{"ddnsTextOverItsLimit",
                "mac,ddns_domain\r\n02:00:00:00:00:01," + std::string(51, 'd') + "\r\n",
                "site.csv: line 2, column 2 (ddns_domain): the text is 51 bytes long, at most "
                "50"},
        BadFile{"noLatin1Byte", "mac,name\r\n02:00:00:00:00:01,Caf\xE2\x82\xAC\r\n",
                "site.csv: line 2, column 2 (name): Caf\xE2\x82\xAC holds a character that has "
                "no Latin-1 byte"},
        BadFile{"dhcpNotAFlag", "mac,dhcp\r\n02:00:00:00:00:01,maybe\r\n",
                "site.csv: line 2, column 2 (dhcp): maybe is not 0 or 1, yes or no, true or "
                "false"},
        BadFile{"httpPortNotANumber", "mac,http_port\r\n02:00:00:00:00:01,eighty\r\n",
                "site.csv: line 2, column 2 (http_port): eighty is not a port number"},
        // A secret cell is never quoted, even when it is what is wrong.
        BadFile{"secretCellWithoutLatin1IsNotEchoed",
                "mac,ddns_pass\r\n02:00:00:00:00:01,pa\xE2\x82\xACss-secret\r\n",
                "site.csv: line 2, column 2 (ddns_pass): the cell holds a character that has no "
                "Latin-1 byte"},
        BadFile{"proxySecretCellWithoutLatin1IsNotEchoed",
                "MAC;Ddns_Proxy_Pass\r\n02:00:00:00:00:01;pa\xE2\x82\xACss-secret\r\n",
                "site.csv: line 2, column 2 (ddns_proxy_pass): the cell holds a character that "
                "has no Latin-1 byte"},
        BadFile{"badMac", "mac\r\n02:00:00:00:00\r\n",
                "site.csv: line 2, column 1 (mac): 02:00:00:00:00 is not a MAC address (six hex "
                "bytes, as 00:11:22:33:44:55)"},
        BadFile{"missingMac", "mac,ip\r\n,192.0.2.110\r\n",
                "site.csv: line 2, column 1 (mac): the MAC address is missing"},
        BadFile{"wrongFieldCount", "mac,ip\r\n02:00:00:00:00:01\r\n",
                "site.csv: line 2: the line has 1 fields, the header 2"},
        BadFile{"quoteNeverClosed", "mac,name\r\n02:00:00:00:00:01,\"Porch\r\n",
                "site.csv: line 2: a quoted field is never closed"},
        // A quoted line break counts: the bad row starts on line 4.
        BadFile{"lineAfterAQuotedLineBreak",
                "mac,name\r\n02:00:00:00:00:01,\"Porch\r\nDoor\"\r\n02:00:00:00:00:02,x,y\r\n",
                "site.csv: line 4: the line has 3 fields, the header 2"}),
    CaseName());

struct RefusedAddresses
{
    const char* name;
    // Joined by commas in the order of the name, which puts them in columns 2, 3 and 4 of the
    // file.
    const char* ipNetmaskGateway;
    // The error as ombrin-config prints it: the field's column and the reason.
    std::string error;
};

// Ties the address cases to their own test, since they need the file built around them.
class RefusedAddressTest : public testing::TestWithParam<RefusedAddresses>
{};

// A fixed address that no camera could be reached at is refused before anything is sent.
TEST_P(RefusedAddressTest, isRefusedNamingTheFieldAndTheReason)
{
    std::vector<SiteFileError> errors;
    // No line break follows the last cell, so these cases also rely on the reader taking a final
    // line that just ends.
    const std::string file =
        std::string("mac,ip,netmask,gateway\n02:00:00:00:00:01,") + GetParam().ipNetmaskGateway;
    EXPECT_FALSE(ReadSiteFile(file, errors).has_value());
    // Exactly one error is wanted, so one bad address must not bring follow-up complaints about
    // the other two cells.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(ErrorText("site.csv", errors.front()), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    , RefusedAddressTest,
    testing::Values(
        RefusedAddresses{"unspecifiedIp", "0.0.0.0,255.255.255.0,0.0.0.0",
                         "site.csv: line 2, column 2 (ip): IP address 0.0.0.0 is not a host "
                         "address"},
        RefusedAddresses{"limitedBroadcastIp", "255.255.255.255,255.255.255.0,0.0.0.0",
                         "site.csv: line 2, column 2 (ip): IP address 255.255.255.255 is the "
                         "broadcast address"},
        RefusedAddresses{"loopbackIp", "127.0.0.5,255.0.0.0,0.0.0.0",
                         "site.csv: line 2, column 2 (ip): IP address 127.0.0.5 is a loopback "
                         "address"},
        RefusedAddresses{"multicastIp", "224.0.0.5,255.255.255.0,0.0.0.0",
                         "site.csv: line 2, column 2 (ip): IP address 224.0.0.5 is a multicast "
                         "address"},
        RefusedAddresses{"networkAddress", "192.0.2.0,255.255.255.0,192.0.2.1",
                         "site.csv: line 2, column 2 (ip): IP address 192.0.2.0 is the network "
                         "address of its subnet"},
        RefusedAddresses{"subnetBroadcast", "192.0.2.255,255.255.255.0,192.0.2.1",
                         "site.csv: line 2, column 2 (ip): IP address 192.0.2.255 is the "
                         "broadcast address of its subnet"},
        RefusedAddresses{"netmaskNotContiguous", "192.0.2.10,255.0.255.0,192.0.2.1",
                         "site.csv: line 2, column 3 (netmask): 255.0.255.0 is not a netmask: "
                         "its ones are not contiguous"},
        RefusedAddresses{"netmaskZero", "192.0.2.10,0.0.0.0,192.0.2.1",
                         "site.csv: line 2, column 3 (netmask): Netmask 0.0.0.0 leaves no "
                         "network"},
        RefusedAddresses{"netmask31", "192.0.2.10,255.255.255.254,0.0.0.0",
                         "site.csv: line 2, column 3 (netmask): Netmask 255.255.255.254 leaves no "
                         "room for hosts"},
        RefusedAddresses{"netmask32", "192.0.2.10,255.255.255.255,0.0.0.0",
                         "site.csv: line 2, column 3 (netmask): Netmask 255.255.255.255 leaves no "
                         "room for hosts"},
        RefusedAddresses{"gatewayIsTheIp", "192.0.2.10,255.255.255.0,192.0.2.10",
                         "site.csv: line 2, column 4 (gateway): Gateway 192.0.2.10 is the "
                         "camera's own IP address"},
        RefusedAddresses{"gatewayOutsideTheSubnet", "192.0.2.10,255.255.255.0,10.9.9.9",
                         "site.csv: line 2, column 4 (gateway): Gateway 10.9.9.9 is outside the "
                         "IP address's subnet"}),
    CaseName());

// No gateway (0.0.0.0), and a DHCP row whose address cells are only kept for later.
TEST(SiteFileTest, addressesThatCanWorkAreTaken)
{
    std::vector<SiteFileError> errors;
    EXPECT_TRUE(ReadSiteFile("mac,dhcp,ip,netmask,gateway\n"
                             "02:00:00:00:00:01,0,192.0.2.10,255.255.255.0,0.0.0.0\n"
                             "02:00:00:00:00:02,1,0.0.0.0,255.255.255.0,10.9.9.9\n",
                             errors)
                    .has_value())
        << (errors.empty() ? "" : ErrorText("f", errors.front()));
}

// Has no expected rows: the files are meant to be equivalent, so the expectation stands once, in
// the test body.
struct SpreadsheetFile
{
    const char* name;
    // A new variant has to keep the same MACs, address, name and flags as the others, or the
    // shared checks will fail.
    std::string text;
};

class SpreadsheetFileTest : public testing::TestWithParam<SpreadsheetFile>
{};

// What spreadsheets write: their separator, headers in their own case and spacing, cells with
// spaces around them and flags in words. Every file below means the same two rows.
TEST_P(SpreadsheetFileTest, isReadAsTheSameRows)
{
    std::vector<SiteFileError> errors;
    const auto rows = ReadSiteFile(GetParam().text, errors);
    ASSERT_TRUE(rows.has_value()) << ErrorText("f", errors.front());
    // Guards the two index accesses below.
    ASSERT_EQ(rows->size(), 2u);
    const SiteRow& first = (*rows)[0];
    EXPECT_EQ(first.mac, (std::array<std::uint8_t, 6>{2, 0, 0, 0, 0, 1}));
    EXPECT_EQ(first.ip, (Ipv4{192, 0, 2, 111}));
    // The semicolon in the name shows that one separator is settled on for a file: the comma and
    // tab files carry it unquoted, and only the semicolon file has to quote it.
    EXPECT_EQ(first.name, std::string("Porch; door"));
    EXPECT_EQ(first.dhcp, false);
    EXPECT_EQ(first.ddnsEnable, true);
    const SiteRow& second = (*rows)[1];
    EXPECT_EQ(second.dhcp, true);
    EXPECT_EQ(second.ddnsEnable, false);
    // A cell without content means "not given", not 0.0.0.0. In spacesAroundCells this cell holds
    // two spaces, so blanks must be trimmed before the cell is judged empty.
    EXPECT_FALSE(second.ip.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    , SpreadsheetFileTest,
    testing::Values(SpreadsheetFile{"commas", "mac,ip,name,dhcp,ddns_enable\n"
                                              "02:00:00:00:00:01,192.0.2.111,Porch; door,0,1\n"
                                              "02:00:00:00:00:02,,,1,0\n"},
                    SpreadsheetFile{"semicolons",
                                    "MAC;IP;Name;DHCP;DDNS_Enable\r\n"
                                    "02:00:00:00:00:01;192.0.2.111;\"Porch; door\";no;yes\r\n"
                                    "02:00:00:00:00:02;;;yes;no\r\n"},
                    SpreadsheetFile{"tabs",
                                    " Mac \t Ip\tname\tdhcp\tddns_enable\n"
                                    "02:00:00:00:00:01\t 192.0.2.111 \tPorch; door\tFalse\tTRUE\n"
                                    "02:00:00:00:00:02\t\t\ttrue\tfalse\n"},
                    SpreadsheetFile{"spacesAroundCells",
                                    "mac , ip , name , dhcp , ddns_enable\n"
                                    " 02:00:00:00:00:01 ,\" 192.0.2.111 \",Porch; door , 0 , 1 \n"
                                    "02:00:00:00:00:02,  ,,1,0\n"}),
    CaseName());

// Reading goes on after a bad row, so one run shows the user all that has to be corrected.
TEST(SiteFileTest, badFileNamesEveryError)
{
    std::vector<SiteFileError> errors;
    EXPECT_FALSE(ReadSiteFile("mac,ip\n02:00:00:00:00:01,192.0.2.300\n"
                              "02:00:00:00:00:02,10.0.0\n",
                              errors));
    ASSERT_EQ(errors.size(), 2u);
    // Errors come in the order of the file's lines, which is what makes errors.front() the first
    // fault in the other tests.
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[1].line, 3);
}

// One file that combines what the reader has to accept, with the higher MAC placed first so that
// sorting the rows would be noticed.
TEST(SiteFileTest, goodFileGivesItsRowsInOrderAsLatin1)
{
    std::vector<SiteFileError> errors;
    // UTF-8 with its byte order mark, quoted fields, the exported list's columns, CR LF and LF.
    const auto rows = ReadSiteFile(
        "\xEF\xBB\xBFmac,ip,netmask,gateway,http_port,interface,same_subnet,address_conflict,"
        "name,dhcp,ddns_enable,ddns_pass\r\n"
        "02:00:00:00:00:02,192.0.2.111,255.255.0.0,,80,lan0,1,0,\"Caf\xC3\xA9, \"\"A\"\"\",0,1,"
        "s3cret\n"
        "02:00:00:00:00:01,,,,,,,,,1,,\r\n",
        errors);
    ASSERT_TRUE(rows.has_value()) << (errors.empty() ? "" : ErrorText("f", errors.front()));
    ASSERT_EQ(rows->size(), 2u);
    const SiteRow& first = (*rows)[0];
    // The byte order mark belongs to the header line and does not shift the count.
    EXPECT_EQ(first.line, 2);
    EXPECT_EQ(first.mac, (std::array<std::uint8_t, 6>{2, 0, 0, 0, 0, 2}));
    EXPECT_EQ(first.ip, (Ipv4{192, 0, 2, 111}));
    EXPECT_EQ(first.netmask, (Ipv4{255, 255, 0, 0}));
    // The cell is there but empty, so no gateway is set; it does not become 0.0.0.0.
    EXPECT_FALSE(first.gateway.has_value());
    // The quotes protect the comma, a doubled quote stands for one, and the two UTF-8 bytes C3 A9
    // become the single Latin-1 byte E9. The cell \"Café, \"\"A\"\"\" thus gives the text Café,
    // \"A\".
    EXPECT_EQ(first.name, std::string("Caf\xE9, \"A\""));
    EXPECT_EQ(first.dhcp, false);
    EXPECT_EQ(first.ddnsEnable, true);
    EXPECT_EQ(first.ddnsPass, std::string("s3cret"));
    // The header has no ddns_user column at all, which has to look the same as an empty cell: no
    // value.
    EXPECT_FALSE(first.ddnsUser.has_value());
    const SiteRow& second = (*rows)[1];
    EXPECT_EQ(second.line, 3);
    EXPECT_EQ(second.dhcp, true);
    // Only the dhcp cell of this row is filled, so there is no DDNS value to send. SendRow's tests
    // use ChangesDdns to choose between the DDNS and the network commands.
    EXPECT_FALSE(second.ip || second.name || second.ChangesDdns());
}

// The accepted side of the limit that nameOver20BytesInLatin1 exceeds by one. The 20 letters take
// 40 bytes in the file, so a check made before the conversion would refuse this name.
TEST(SiteFileTest, nameOfTwentyLatin1BytesIsTaken)
{
    std::vector<SiteFileError> errors;
    const auto rows =
        ReadSiteFile("mac,name\n02:00:00:00:00:01," + Repeated("\xC3\xA9", 20) + "\n", errors);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->front().name, std::string(20, '\xE9'));
}

// A lone E9 followed by a line break is not valid UTF-8, so the reader has to fall back to Latin-1
// and keep the byte as it is instead of reporting a bad character.
TEST(SiteFileTest, latin1FileIsTakenByteForByte)
{
    std::vector<SiteFileError> errors;
    const auto rows = ReadSiteFile("mac,name\n02:00:00:00:00:01,Caf\xE9\n", errors);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->front().name, std::string("Caf\xE9"));
}

// Two DHCP cameras have no address of their own to clash over.
TEST(SiteFileTest, dhcpRowsMayShareTheirIpCell)
{
    // The counterpart of twoRowsWantOneAddress: the same kind of clash is an error there, because
    // those rows ask for fixed addresses.
    std::vector<SiteFileError> errors;
    EXPECT_TRUE(ReadSiteFile("mac,dhcp,ip\n02:00:00:00:00:01,1,192.0.2.5\n"
                             "02:00:00:00:00:02,1,192.0.2.5\n",
                             errors)
                    .has_value());
}

} // namespace

namespace {

// A case for NotCsvLook, which works on raw bytes before any parsing.
struct NotCsvFile
{
    const char* name;
    // May contain NUL bytes, so it has to be a std::string built with its length known.
    std::string bytes;
    // What the file looks like; nothing when it may be CSV text.
    std::optional<std::string> look;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NotCsvFile. Failures then show the case's name in place of a dump of its bytes, which include
// NULs and control characters.
void PrintTo(const NotCsvFile& row, std::ostream* out)
{
    *out << row.name;
}

// Ties the byte cases to the test below.
class NotCsvFileTest : public testing::TestWithParam<NotCsvFile>
{};

TEST_P(NotCsvFileTest, saysWhatTheFileLooksLike)
{
    // Compares optionals: a file that may be CSV has to give no value, and an empty description
    // would not do.
    EXPECT_EQ(NotCsvLook(GetParam().bytes), GetParam().look);
}

// Widens each char to two bytes by adding a zero byte, which is right for ASCII text such as
// kSiteText: 'm' becomes 6D 00, or 00 6D with bigEndian. It writes no byte order mark; the cases
// that want one put it in front, and utf16LeNoBom leaves it out.
std::string Utf16(const std::string& text, bool bigEndian)
{
    std::string wide;
    for (const char c : text) {
        wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return wide;
}

using namespace std::string_literals;
// A small valid site file. The cases vary its encoding or put bytes in front of it, so only that
// change can alter the answer.
const std::string kSiteText = "mac,ip\r\n02:00:00:00:00:01,192.0.2.110\r\n";

// The s suffix keeps the bytes after a \0, where a plain literal would end at it. The three
// zip-based files differ only in what follows the same opening bytes, so the entry's name decides
// between workbook, spreadsheet and archive. The UTF-32 mark starts with the two bytes of the
// UTF-16 little-endian mark, so the longer one has to be tried first. One escape byte in a cell is
// still CSV, while one NUL or a run of 50 control bytes is not. With a mark the text says "it is",
// without one "it looks like".
INSTANTIATE_TEST_SUITE_P(
    Table, NotCsvFileTest,
    testing::Values(
        NotCsvFile{"csv", kSiteText, std::nullopt},
        NotCsvFile{"csvWithBom", "\xEF\xBB\xBF" + kSiteText, std::nullopt},
        NotCsvFile{"latin1", "mac,name\n02:00:00:00:00:01,Caf\xE9\n", std::nullopt},
        NotCsvFile{"oneEscapeInACell", "mac,name\n02:00:00:00:00:01,a\x1b[2Jb\n", std::nullopt},
        NotCsvFile{"xlsx", "PK\x03\x04\x14\0\0\0"s + "[Content_Types].xml",
                   "it looks like an Excel workbook"},
        NotCsvFile{"ods",
                   "PK\x03\x04\x14\0\0\0"s +
                       "mimetypeapplication/vnd.oasis.opendocument.spreadsheet",
                   "it looks like an OpenDocument spreadsheet"},
        NotCsvFile{"zip", "PK\x03\x04\x14\0\0\0"s + "notes.txt", "it looks like a zip archive"},
        NotCsvFile{"xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(8, '\0'),
                   "it looks like an Excel 97-2003 workbook"},
        NotCsvFile{"utf16LeBom", "\xFF\xFE" + Utf16(kSiteText, false), "it is UTF-16 text"},
        NotCsvFile{"utf16BeBom", "\xFE\xFF" + Utf16(kSiteText, true), "it is UTF-16 text"},
        NotCsvFile{"utf16LeNoBom", Utf16(kSiteText, false), "it looks like UTF-16 text"},
        NotCsvFile{"utf32LeBom", "\xFF\xFE\0\0"s + "m\0\0\0", "it is UTF-32 text"},
        NotCsvFile{"nulInACell", "mac,name\n02:00:00:00:00:01,a\0b\n"s,
                   "it looks like a binary file"},
        NotCsvFile{"controlBytes", std::string(50, '\x01') + kSiteText,
                   "it looks like a binary file"}),
    CaseName());

// NotCsvText only words the message; the look is handed in, so no file is examined here.
TEST(NotCsvFileTest, saysItInOneLineWithTheFileNameEscaped)
{
    EXPECT_EQ(
        NotCsvText("site.xlsx", "it looks like an Excel workbook"),
        "site.xlsx is not a CSV file (it looks like an Excel workbook): save it as CSV, comma "
        "or semicolon separated, UTF-8");
    // The line break in the file name comes out as the four characters \x0A. Printed raw it would
    // split the message in two.
    EXPECT_EQ(NotCsvText("a\nb.csv", "it is UTF-16 text"),
              "a\\x0Ab.csv is not a CSV file (it is UTF-16 text): save it as CSV, comma or "
              "semicolon separated, UTF-8");
}

// Bytes that a terminal would obey have to reach the message as visible text.
TEST(SiteFileControlBytesTest, errorEscapesThemAndKeepsTheReason)
{
    std::vector<SiteFileError> errors;
    // The literal is split after \x9b because a hex escape takes in every hex digit that follows,
    // and would swallow the 1. The cell is ESC, \"[2J\", the byte 9B and \"1\", and the message
    // shows just the two control bytes as escapes.
    EXPECT_FALSE(ReadSiteFile("mac,ip\n02:00:00:00:00:01,\x1b[2J\x9b"
                              "1\n",
                              errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(ErrorText("site.csv", errors.front()),
              "site.csv: line 2, column 2 (ip): \\x1B[2J\\x9B1 is not an IPv4 address");
}

// Uses the form of ReadSiteFile with a third argument, which collects the lines of the rows it
// skipped.
TEST(SiteFileEmptyRowTest, rowOfEmptyCellsIsSkippedLikeABlankLine)
{
    std::vector<SiteFileError> errors;
    std::vector<int> emptyLines;
    const auto rows = ReadSiteFile("mac,ip,name\n02:00:00:00:00:01,192.0.2.5,a\n,,\n , ,\n\n"
                                   "02:00:00:00:00:02,192.0.2.6,b\n",
                                   errors, emptyLines);
    ASSERT_TRUE(rows) << (errors.empty() ? "" : errors.front().message);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->back().line, 6);
    EXPECT_EQ(emptyLines, (std::vector<int>{3, 4}));
}

} // namespace
