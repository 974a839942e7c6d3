#pragma once

#include <string>
#include <string_view>

// The MD5 digest of `bytes` as 32 lower-case hexadecimal digits. MD5 is broken for signatures;
// it is here only because devices answer Digest authentication with it.
std::string Md5Hex(std::string_view bytes);
