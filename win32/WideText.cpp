/*
 * Converts between byte strings and UTF-16 by two separate routes: Latin-1, mapped one unit to one
 * byte, and UTF-8, decoded by the system.
 */
#include "WideText.h"

#include <windows.h>

std::wstring WideFromLatin1(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Where char is signed, byte 0xE9 would become 0xFFE9 without the step through unsigned
        // char.
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::optional<std::string> Latin1FromWide(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t unit : text) {
        if (static_cast<unsigned>(unit) > 0xff) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(unit));
    }
    return bytes;
}

std::wstring WideFromUtf8(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // With an explicit size, the count includes no terminator.
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), units);
    return wide;
}
