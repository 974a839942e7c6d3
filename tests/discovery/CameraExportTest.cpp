/*
 * Checks how cameras are written as CSV, first one record through CsvRecord and then a whole list
 * through CameraListCsv. Outputs are compared byte for byte, including the \r\n that ends each
 * record, the last one too.
 */
#include "CameraExport.h"

#include "CaseName.h"
#include "Csv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct CsvCase
{
    const char* name;
    std::vector<std::string> fields;
    std::string record;
};

class CsvRecordTest : public testing::TestWithParam<CsvCase>
{};

TEST_P(CsvRecordTest, quotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(CsvRecord(GetParam().fields), GetParam().record);
}

// A field is quoted for a comma, a quote, a line break or a space at either end; a space inside,
// as in c d, needs no quotes. Quotes within a field are doubled. A single empty field gives a bare
// line end.
INSTANTIATE_TEST_SUITE_P(
    , CsvRecordTest,
    testing::Values(CsvCase{"plainFields", {"a", "192.0.2.10", ""}, "a,192.0.2.10,\r\n"},
                    CsvCase{"comma", {"lan,0", "x"}, "\"lan,0\",x\r\n"},
                    CsvCase{"doubleQuote", {"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
                    CsvCase{"lineBreaks", {"a\nb", "c\rd"}, "\"a\nb\",\"c\rd\"\r\n"},
                    CsvCase{"spaceAtAnEnd", {" a", "b ", "c d"}, "\" a\",\"b \",c d\r\n"},
                    CsvCase{"oneEmptyField", {""}, "\r\n"}),
    CaseName());

ListedCamera Camera(std::uint8_t last, std::string card, std::optional<bool> sameSubnet,
                    bool conflict)
{
    ListedCamera c;
    c.mac = {0x02, 0, 0, 0, 0, last};
    c.ip = {192, 0, 2, last};
    c.netmask = {255, 255, 255, 0};
    c.gateway = {192, 0, 2, 1};
    // One camera gets another port so that the port column is seen to follow the camera.
    c.httpPort = last == 0x0b ? 8080 : 80;
    c.interfaceName = std::move(card);
    c.sameSubnet = sameSubnet;
    c.addressConflict = conflict;
    return c;
}

TEST(CameraListCsvTest, headerThenOneRecordPerCameraInOrder)
{
    const std::vector<ListedCamera> cameras{Camera(0x0b, "lan0", true, false),
                                            Camera(0x0a, "wifi,2", false, true),
                                            Camera(0x0c, "", std::nullopt, false)};
    // Records keep the order given, 0b before 0a. An unknown subnet becomes an empty cell, not 0.
    EXPECT_EQ(CameraListCsv(cameras),
              "mac,ip,netmask,gateway,http_port,interface,same_subnet,address_conflict\r\n"
              "02:00:00:00:00:0b,192.0.2.11,255.255.255.0,192.0.2.1,8080,lan0,1,0\r\n"
              "02:00:00:00:00:0a,192.0.2.10,255.255.255.0,192.0.2.1,80,\"wifi,2\",0,1\r\n"
              "02:00:00:00:00:0c,192.0.2.12,255.255.255.0,192.0.2.1,80,,,0\r\n");
}

TEST(CameraListCsvTest, noCameraGivesTheHeaderAlone)
{
    EXPECT_EQ(CameraListCsv({}),
              "mac,ip,netmask,gateway,http_port,interface,same_subnet,address_conflict\r\n");
}

} // namespace
