/*
 * Checks the conversions between wide strings and Latin-1 or UTF-8 bytes, and that one character
 * without a Latin-1 byte refuses the whole text.
 */
#include "WideText.h"

#include <gtest/gtest.h>

TEST(WideText, everyByteComesBackAsItWent)
{
    std::string bytes;
    // Starts at 0, so a conversion that stopped at a null byte would come back empty.
    for (int byte = 0; byte < 256; ++byte) {
        bytes.push_back(static_cast<char>(byte));
    }
    const std::wstring wide = WideFromLatin1(bytes);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(wide[0xe9], L'\u00e9');
    EXPECT_EQ(wide[0xff], L'\u00ff');
    EXPECT_EQ(Latin1FromWide(wide), bytes);
}

TEST(WideText, characterWithoutSingleByteIsRefused)
{
    EXPECT_EQ(Latin1FromWide(L"caf\u00e9"), std::optional<std::string>("caf\xe9"));
    EXPECT_EQ(Latin1FromWide(L"euro \u20ac"), std::nullopt);
    EXPECT_EQ(Latin1FromWide(L"\u0100"), std::nullopt);
}

TEST(WideText, programTextsAreUtf8)
{
    EXPECT_EQ(WideFromUtf8("Looking for the camera\xe2\x80\xa6"), L"Looking for the camera\u2026");
    EXPECT_EQ(WideFromUtf8(""), L"");
}
