/*
 * Converts in two passes: the first measures the length in bytes, the second writes them.
 */
#include "Utf8Text.h"

#include <windows.h>

std::string Utf8FromWide(std::wstring_view text)
{
    // The system call treats a length of 0 as an error.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}
