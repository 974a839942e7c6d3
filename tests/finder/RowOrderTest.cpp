/*
 * Checks how a CameraTable takes in updates and how its rows are filtered and sorted for display.
 * Show merges a batch into the table and reports what it changed; ShownRows then applies a
 * RowFilter and a sort column without touching the table. The numbers in the expected lists are
 * therefore row indexes in the order of answering, not positions on the screen. The filter and
 * sort tables run on the five rows of SiteTable, so changing one of those rows affects both.
 */
#include "RowOrder.h"

#include "CameraTable.h"
#include "CaseName.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Only the last MAC byte varies, so sorting by MAC follows macEnd.
CameraRow Row(std::uint8_t macEnd, std::array<std::uint8_t, 4> ip, std::int32_t port = 80)
{
    CameraRow row;
    row.mac = {0x00, 0x11, 0x22, 0x33, 0x44, macEnd};
    row.ip = ip;
    row.httpPort = port;
    return row;
}

// Cameras 0 to 4 in the order they answered.
CameraTable SiteTable()
{
    // Built to tie: rows 0 and 4 share address and port, while rows 1 and 2 share an address but
    // differ in port. Row 3 has no card name and is treated as "unknown".
    std::vector<RowUpdate> updates = {
        {Row(0x10, {192, 0, 2, 100}), "eth0"},   {Row(0x0f, {192, 0, 2, 9}, 8080), "Wi-Fi"},
        {Row(0x20, {192, 0, 2, 9}, 81), "eth0"}, {Row(0xab, {10, 0, 0, 1}, 0), ""},
        {Row(0x01, {192, 0, 2, 100}), "ETH1"},
    };
    // These two flags drive the sort by notes: the conflict in row 3 comes first, then row 1
    // outside the subnet, then the rows without a note. Row 4 alone gets another netmask, which
    // leaves the other four tied.
    updates[3].row.sharesAddress = true;
    updates[1].row.outsideSubnet = true;
    updates[4].row.netmask = {255, 255, 0, 0};
    CameraTable table;
    table.Show(updates);
    return table;
}

struct FilterCase
{
    const char* name;
    std::string text;
    std::vector<int> kept;
};

class FilterTest : public testing::TestWithParam<FilterCase>
{};

TEST_P(FilterTest, KeepsTheRowsWhoseAddressMacOrCardContainsTheText)
{
    const CameraTable table = SiteTable();
    RowFilter filter;
    filter.SetText(GetParam().text);
    // Column -1 keeps the order of answering, so only the filter shapes the result.
    EXPECT_EQ(ShownRows(table, filter, -1, false), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FilterTest,
    testing::Values(
        FilterCase{"empty_keeps_all", "", {0, 1, 2, 3, 4}},
        FilterCase{"blanks_alone_keep_all", "  \t", {0, 1, 2, 3, 4}},
        FilterCase{"address_part", "0.2.9", {1, 2}}, FilterCase{"port_as_shown", ":8080", {1}},
        // Port 80 and port 0 are not shown, so they do not match.
        FilterCase{"hidden_port", ":80", {1}}, FilterCase{"mac_with_colons", "33:44:AB", {3}},
        FilterCase{"mac_with_dashes", "33-44-ab", {3}},
        FilterCase{"mac_without_separators", "3344AB", {3}},
        FilterCase{"mac_digits_any_case", "0011223344", {0, 1, 2, 3, 4}},
        FilterCase{"card_any_case", "eTh", {0, 2, 4}}, FilterCase{"unknown_card", "UNKNOWN", {3}},
        FilterCase{"blanks_around", "  wi-fi ", {1}}, FilterCase{"no_match", "192.0.3", {}}),
    CaseName());

struct SortCase
{
    const char* name;
    int column;
    bool descending;
    std::vector<int> order;
};

class SortTest : public testing::TestWithParam<SortCase>
{};

TEST_P(SortTest, EqualRowsKeepTheOrderOfAnswering)
{
    const CameraTable table = SiteTable();
    EXPECT_EQ(ShownRows(table, RowFilter(), GetParam().column, GetParam().descending),
              GetParam().order);
}

// Descending turns the comparison round, not the finished list. By address, rows 0 and 4 tie, so
// they stay as 0, 4 in both directions; reversing {3, 2, 1, 0, 4} would put 4 first. The MAC
// endings 01, 0f, 10, 20, ab give 4, 1, 0, 2, 3.
INSTANTIATE_TEST_SUITE_P(
    Columns, SortTest,
    testing::Values(SortCase{"answer_order", -1, false, {0, 1, 2, 3, 4}},
                    // 10.0.0.1 before 192.0.2.9, which sorts by port: 81 before 8080.
                    SortCase{"address", kAddressColumn, false, {3, 2, 1, 0, 4}},
                    SortCase{"address_descending", kAddressColumn, true, {0, 4, 1, 2, 3}},
                    SortCase{"mac_bytes", kMacColumn, false, {4, 1, 0, 2, 3}},
                    SortCase{"netmask_ties", kNetmaskColumn, false, {0, 1, 2, 3, 4}},
                    SortCase{"netmask_descending_ties", kNetmaskColumn, true, {4, 0, 1, 2, 3}},
                    // "eth0", "eth1" (from ETH1), "unknown", "wi-fi".
                    SortCase{"card_any_case", kCardColumn, false, {0, 2, 4, 3, 1}},
                    SortCase{"notes_conflict_first", kNotesColumn, false, {3, 1, 0, 2, 4}}),
    CaseName());

// As text, "10000" would come before "9"; as numbers the order is -1, 9, 10000, which is rows 2,
// 1, 0.
TEST(RowOrder, PortsBelowZeroSortFirstAndPortsCompareAsNumbers)
{
    CameraTable table;
    table.Show({{Row(1, {192, 0, 2, 1}, 10000), ""},
                {Row(2, {192, 0, 2, 1}, 9), ""},
                {Row(3, {192, 0, 2, 1}, -1), ""}});
    EXPECT_EQ(ShownRows(table, RowFilter(), kAddressColumn, false), (std::vector<int>{2, 1, 0}));
}

TEST(RowOrder, FilterAndSortTogether)
{
    const CameraTable table = SiteTable();
    RowFilter filter;
    filter.SetText("192.0.2");
    EXPECT_EQ(ShownRows(table, filter, kAddressColumn, false), (std::vector<int>{2, 1, 0, 4}));
}

// SetText compares the filter after trimming blanks and ignoring case. A lone blank is thus the
// same as no filter, and "eTH " the same as "Eth", so neither reports a change.
TEST(RowFilter, SaysWhetherItChanged)
{
    RowFilter filter;
    EXPECT_FALSE(filter.SetText(" "));
    EXPECT_FALSE(filter.IsActive());
    EXPECT_TRUE(filter.SetText("Eth"));
    EXPECT_TRUE(filter.IsActive());
    EXPECT_FALSE(filter.SetText("eTH "));
    EXPECT_TRUE(filter.SetText(""));
    EXPECT_FALSE(filter.IsActive());
}

TEST(CameraTable, ChangesRowsInPlaceAndAppendsNewCameras)
{
    CameraTable table;
    CameraTable::Changes first =
        table.Show({{Row(1, {192, 0, 2, 1}), "eth0"}, {Row(2, {192, 0, 2, 2}), "eth0"}});
    EXPECT_EQ(first.firstAdded, 0);
    EXPECT_EQ(first.added, 2);
    EXPECT_TRUE(first.changed.empty());

    CameraRow moved = Row(2, {192, 0, 2, 2}, 81);
    CameraRow flagged = Row(1, {192, 0, 2, 1});
    flagged.outsideSubnet = true;
    // One new camera, two known ones with new values, and the second camera once more with the
    // same values.
    const CameraTable::Changes second = table.Show({{Row(3, {192, 0, 2, 3}), "eth1"},
                                                    {moved, "eth0"},
                                                    {flagged, "eth0"},
                                                    {Row(2, {192, 0, 2, 2}, 81), "eth0"}});
    // firstAdded is the index of the first new row, here 2 because two rows already exist.
    EXPECT_EQ(second.firstAdded, 2);
    EXPECT_EQ(second.added, 1);
    // Row 1 is listed once although it came twice, and the rows stand in the order of the batch,
    // not sorted by index.
    EXPECT_EQ(second.changed, (std::vector<int>{1, 0}));
    // Row 1 went from port 80 to 81; row 0 only gained a flag, so it counts as changed but not as
    // moved.
    EXPECT_EQ(second.moved, (std::vector<int>{1}));
    EXPECT_EQ(table.Size(), 3);
    EXPECT_EQ(table.Row(1).httpPort, 81);
    EXPECT_EQ(table.CardName(table.Row(2).card), "eth1");
    EXPECT_EQ(table.RowOf(Row(3, {}).mac), 2);

    // Unchanged replies change nothing.
    const CameraTable::Changes third = table.Show({{moved, "eth0"}});
    EXPECT_TRUE(third.changed.empty());
    EXPECT_EQ(third.added, 0);

    // Clearing also forgets the MAC addresses: the camera that was row 1 counts as new afterwards
    // and becomes row 0.
    table.Clear();
    EXPECT_EQ(table.Size(), 0);
    EXPECT_FALSE(table.RowOf(moved.mac).has_value());
    EXPECT_EQ(table.Show({{moved, "eth0"}}).added, 1);
    EXPECT_EQ(table.RowOf(moved.mac), 0);
}

TEST(CameraTable, ACameraTwiceInOneUpdateGetsOneRowWithItsLastValues)
{
    CameraTable table;
    const CameraTable::Changes changes =
        table.Show({{Row(1, {192, 0, 2, 1}), "eth0"}, {Row(1, {192, 0, 2, 7}), "eth0"}});
    EXPECT_EQ(changes.added, 1);
    // A row added by this same call is reported as added only, even though its second entry
    // changed the address.
    EXPECT_TRUE(changes.changed.empty());
    ASSERT_EQ(table.Size(), 1);
    EXPECT_EQ(table.Row(0).ip, (std::array<std::uint8_t, 4>{192, 0, 2, 7}));
}

} // namespace
