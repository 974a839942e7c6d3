#pragma once

#include <string>
#include <string_view>

// RFC 3986: the unreserved bytes A-Z a-z 0-9 - . _ ~ stay, every other byte becomes %XX with
// upper-case hex, so that a value can never add, cut or change a query parameter; bytes from
// 0x80 up included.
std::string PercentEncode(std::string_view value);
