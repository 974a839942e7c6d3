/*
 * Encodes one value at a time, byte by byte, so "a b" becomes "a%20b" and an empty value stays
 * empty.
 */
#include "PercentEncoding.h"

namespace {

bool Unreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string PercentEncode(std::string_view value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (const char c : value) {
        if (Unreserved(c)) {
            encoded += c;
            continue;
        }
        // Where char is signed, bytes from 0x80 up are negative and would index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        encoded += {'%', kHex[byte >> 4], kHex[byte & 0xf]};
    }
    return encoded;
}
