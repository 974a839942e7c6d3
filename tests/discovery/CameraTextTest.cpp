#include "CameraText.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace {

struct RowCase
{
    const char* name;
    std::array<std::uint8_t, 4> ip;
    std::int32_t httpPort;
    const char* row;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

class CameraRowTextTest : public testing::TestWithParam<RowCase>
{};

TEST_P(CameraRowTextTest, showsPortOnlyWhenNeitherZeroNorEighty)
{
    const RowCase& c = GetParam();
    EXPECT_EQ(CameraRowText(c.ip, c.httpPort), c.row);
    EXPECT_EQ(DeviceBaseUrl(c.ip, c.httpPort), std::string("http://") + c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CameraRowTextTest,
    testing::Values(RowCase{"portZero", {192, 0, 2, 10}, 0, "192.0.2.10"},
                    RowCase{"portEighty", {192, 0, 2, 10}, 80, "192.0.2.10"},
                    RowCase{"otherPort", {192, 0, 2, 10}, 8080, "192.0.2.10:8080"},
                    RowCase{"negativePort", {10, 0, 0, 1}, -1234, "10.0.0.1:-1234"},
                    RowCase{"highOctets", {255, 254, 128, 0}, 81, "255.254.128.0:81"}),
    CaseName());

TEST(MacTextTest, isColonSeparatedLowerCaseHex)
{
    // The single-digit bytes 0x02 and 0x09 check that a leading zero is kept.
    EXPECT_EQ(MacText({0x00, 0x1A, 0xff, 0x02, 0xB0, 0x09}), "00:1a:ff:02:b0:09");
}

} // namespace
