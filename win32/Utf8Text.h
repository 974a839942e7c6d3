#pragma once

#include <string>
#include <string_view>

// The system's UTF-16 text in UTF-8, as the core's texts take it (a file's path in a message).
std::string Utf8FromWide(std::wstring_view text);
