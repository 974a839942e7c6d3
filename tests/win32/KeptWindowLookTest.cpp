/*
 * Checks that a window's place, DPI and column widths survive the registry, and that a place off
 * the work area is moved onto it. The fixture's tests read through ReadWindowLook what
 * KeepWindowLook stored or what they planted in the key themselves, which lets one damaged value
 * sit among good ones. BroughtOnto is checked on bare rectangles, without registry or window.
 */
#include "KeptWindowLook.h"

#include <gtest/gtest.h>

namespace {

// A key of this test's own, in the current user's registry of the test's Wine prefix.
constexpr const wchar_t* kKey = L"Software\\ombrin\\kept-window-look-test";

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

class KeptWindowLookTest : public ::testing::Test
{
protected:
    // Clears the key beforehand as well, in case a run that broke off left values behind.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }

    // Creates the key if it is missing and replaces a value of the same name, whatever its type
    // was.
    static void SetDword(const wchar_t* name, DWORD value)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_DWORD, &value, sizeof value);
    }
};

TEST_F(KeptWindowLookTest, whatIsKeptComesBack)
{
    KeptWindowLook look;
    look.dpi = 144;
    // Negative coordinates occur on a screen left of or above the primary one, so their sign must
    // survive storage.
    look.place = RECT{-1200, -20, -300, 580};
    look.columnWidths = {111, 93, 75, 1, 66, 165};
    KeepWindowLook(kKey, look);
    const KeptWindowLook back = ReadWindowLook(kKey);
    EXPECT_EQ(back.dpi, 144);
    ASSERT_TRUE(back.place.has_value());
    EXPECT_TRUE(Same(*back.place, *look.place));
    EXPECT_EQ(back.columnWidths, look.columnWidths);
}

TEST_F(KeptWindowLookTest, nothingKeptGivesNothing)
{
    const KeptWindowLook look = ReadWindowLook(kKey);
    EXPECT_EQ(look.dpi, 0);
    EXPECT_FALSE(look.place.has_value());
    EXPECT_TRUE(look.columnWidths.empty());
}

// Each bad value is left out alone; without a DPI, no pixel means anything.
TEST_F(KeptWindowLookTest, badValuesAreLeftOut)
{
    KeptWindowLook look;
    look.dpi = 96;
    look.place = RECT{10, 20, 810, 620};
    look.columnWidths = {100, 90, 80, 70, 60, 50};
    KeepWindowLook(kKey, look);

    // A width of 0 spoils the whole place, and the 0 among the columns drops the whole list, while
    // the DPI stays.
    SetDword(L"WindowWidth", 0);
    const DWORD badColumns[] = {100, 0, 80};
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"ColumnWidths", REG_BINARY, badColumns,
                    sizeof badColumns);
    KeptWindowLook back = ReadWindowLook(kKey);
    EXPECT_EQ(back.dpi, 96);
    EXPECT_FALSE(back.place.has_value());
    EXPECT_TRUE(back.columnWidths.empty());

    // A place beyond any screen's coordinates, and widths of a broken length.
    SetDword(L"WindowWidth", 800);
    // Read as a signed number this is -2147483648.
    SetDword(L"WindowLeft", 0x80000000u);
    // Six bytes make one and a half DWORDs.
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"ColumnWidths", REG_BINARY, badColumns, 6);
    back = ReadWindowLook(kKey);
    EXPECT_FALSE(back.place.has_value());
    EXPECT_TRUE(back.columnWidths.empty());

    SetDword(L"WindowLeft", 10);
    // The right digits but the wrong type: three wide characters with the terminator, six bytes.
    // The place is sound again here and still not returned.
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Dpi", REG_SZ, L"96", 6);
    back = ReadWindowLook(kKey);
    EXPECT_EQ(back.dpi, 0);
    EXPECT_FALSE(back.place.has_value());

    // Restoring the DPI alone brings the place back: left 10 plus width 800 gives right 810.
    SetDword(L"Dpi", 96);
    ASSERT_TRUE(ReadWindowLook(kKey).place.has_value());
    EXPECT_TRUE(Same(*ReadWindowLook(kKey).place, RECT{10, 20, 810, 620}));
}

TEST(BroughtOnto, aPlaceOffTheWorkAreaComesWithinIt)
{
    const RECT work{0, 0, 1280, 770};
    struct Case
    {
        RECT window;
        RECT expected;
    };
    // The size is kept while it fits: the third window is 800 by 600, so ending at 1280 and 770 it
    // starts at 480 and 170. The fourth is cut to the work area.
    const Case cases[] = {
        {{100, 100, 900, 700}, {100, 100, 900, 700}},     // within: kept
        {{-3000, 50, -2200, 650}, {0, 50, 800, 650}},     // on a screen gone, left
        {{1500, 900, 2300, 1500}, {480, 170, 1280, 770}}, // right and below
        {{-10, -10, 2000, 1000}, {0, 0, 1280, 770}},      // larger than the work area
        {{1200, 700, 1400, 800}, {1080, 670, 1280, 770}}, // partly off
    };
    for (const Case& test : cases) {
        EXPECT_TRUE(Same(BroughtOnto(test.window, work), test.expected))
            << test.window.left << "," << test.window.top;
    }
}
