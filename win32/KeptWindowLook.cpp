/*
 * Saves and restores a window's place, size and column widths as registry values, and fits a
 * rectangle into a work area. Reading takes the DPI first and skips the rest without it; the
 * numbers then pass a type and range check, so that damaged values come back as absent. A place is
 * stored as left, top, width and height and turned back into a RECT on reading. Writing reports no
 * failure: when the key can't be opened or made, nothing is kept.
 */
#include "KeptWindowLook.h"

#include <algorithm>

namespace {

// Screen coordinates and sizes are 16-bit signed numbers in the window manager.
constexpr int kLargestCoordinate = 32767;
// The DPI that Windows supports, 50% to 500% of 96.
constexpr int kLowestDpi = 48;
constexpr int kHighestDpi = 480;
// More columns than any list here has.
constexpr std::size_t kMostColumns = 64;

// A value of another type fails in RegGetValueW and so reads as absent. Both limits are themselves
// allowed.
std::optional<int> ReadNumber(HKEY key, const wchar_t* name, int lowest, int highest)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Coordinates left of or above the primary screen are kept as their 32 bits.
    const auto number = static_cast<int>(value);
    if (number < lowest || number > highest) {
        return std::nullopt;
    }
    return number;
}

std::optional<RECT> ReadPlace(HKEY key)
{
    const std::optional<int> left =
        ReadNumber(key, L"WindowLeft", -kLargestCoordinate, kLargestCoordinate);
    const std::optional<int> top =
        ReadNumber(key, L"WindowTop", -kLargestCoordinate, kLargestCoordinate);
    const std::optional<int> width = ReadNumber(key, L"WindowWidth", 1, kLargestCoordinate);
    const std::optional<int> height = ReadNumber(key, L"WindowHeight", 1, kLargestCoordinate);
    // All four or nothing: a partial place can't be turned into a rectangle.
    if (!left || !top || !width || !height) {
        return std::nullopt;
    }
    // The sums can't overflow, as each part is at most 32767.
    return RECT{*left, *top, *left + *width, *top + *height};
}

std::vector<int> ReadColumnWidths(HKEY key)
{
    DWORD widths[kMostColumns]{};
    DWORD size = sizeof widths;
    // A value larger than the 256 bytes of the buffer makes the call fail, so more than 64 columns
    // read as none. On success `size` is the number of bytes read: 12 give three columns, 10 are
    // refused.
    if (RegGetValueW(key, nullptr, L"ColumnWidths", RRF_RT_REG_BINARY, nullptr, widths, &size) !=
            ERROR_SUCCESS ||
        size == 0 || size % sizeof(DWORD) != 0) {
        return {};
    }
    std::vector<int> columns;
    for (std::size_t column = 0; column < size / sizeof(DWORD); ++column) {
        const auto width = static_cast<int>(widths[column]);
        if (width < 1 || width > kLargestCoordinate) {
            // Leaving out just this one would shift the later widths to the wrong columns, so one
            // bad width drops the whole list.
            return {};
        }
        columns.push_back(width);
    }
    return columns;
}

void SetNumber(HKEY key, const wchar_t* name, int number)
{
    // A negative number keeps its bits: -8 is stored as 0xFFFFFFF8, and ReadNumber's cast gives -8
    // again.
    const auto value = static_cast<DWORD>(number);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

} // namespace

KeptWindowLook ReadWindowLook(const wchar_t* keyName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return {};
    }
    KeptWindowLook look;
    // Pixels mean nothing without the DPI they were kept at.
    if (const std::optional<int> dpi = ReadNumber(key, L"Dpi", kLowestDpi, kHighestDpi)) {
        look.dpi = *dpi;
        look.place = ReadPlace(key);
        look.columnWidths = ReadColumnWidths(key);
    }
    RegCloseKey(key);
    return look;
}

void KeepWindowLook(const wchar_t* keyName, const KeptWindowLook& look)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    SetNumber(key, L"Dpi", look.dpi);
    if (look.place) {
        SetNumber(key, L"WindowLeft", look.place->left);
        SetNumber(key, L"WindowTop", look.place->top);
        SetNumber(key, L"WindowWidth", look.place->right - look.place->left);
        SetNumber(key, L"WindowHeight", look.place->bottom - look.place->top);
    }
    if (!look.columnWidths.empty()) {
        // Copied into DWORDs so that each column takes the four bytes ReadColumnWidths expects.
        std::vector<DWORD> widths(look.columnWidths.begin(), look.columnWidths.end());
        RegSetValueExW(key, L"ColumnWidths", 0, REG_BINARY,
                       reinterpret_cast<const BYTE*>(widths.data()),
                       static_cast<DWORD>(widths.size() * sizeof(DWORD)));
    }
    RegCloseKey(key);
}

RECT BroughtOnto(RECT window, const RECT& work)
{
    // The size is cut down before the place is chosen: std::clamp needs its lower bound not above
    // its upper one, which holds only when the window is no larger than `work`.
    const LONG width = std::min(window.right - window.left, work.right - work.left);
    const LONG height = std::min(window.bottom - window.top, work.bottom - work.top);
    // A window from 1800 to 2600 in a work area from 0 to 1920 keeps its width of 800 and moves
    // left to 1120, the largest left edge that fits.
    const LONG left = std::clamp(window.left, work.left, work.right - width);
    const LONG top = std::clamp(window.top, work.top, work.bottom - height);
    return {left, top, left + width, top + height};
}
