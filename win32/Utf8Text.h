#pragma once

#include <string>
#include <string_view>

// The finder's own texts are UTF-8; the system's are UTF-16.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
// User text for the filter, which compares Latin-1: a character beyond it matches nothing.
std::string WideToLatin1(std::wstring_view text);
