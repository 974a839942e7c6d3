#pragma once

#include <optional>
#include <string>
#include <string_view>

// Device and user texts are 8-bit and go back to a device byte for byte: in a control, each
// byte is the UTF-16 character of the same number (Latin-1), both ways.
std::wstring WideFromLatin1(std::string_view bytes);
// Nothing when a character has no single byte (above U+00FF), which no device text can hold.
std::optional<std::string> Latin1FromWide(std::wstring_view text);

// The program's own texts, which the core writes in UTF-8, as the system's calls take them.
std::wstring WideFromUtf8(std::string_view text);
