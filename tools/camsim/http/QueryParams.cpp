/*
 * Turns the raw query of a request into decoded key and value pairs. DecodeQuery cuts the text at
 * its separators first and only then has PercentDecode decode each side, so an escaped "%26" or
 * "%3D" stays data. One broken escape discards the whole result, while an empty query gives an
 * empty list.
 */
#include "QueryParams.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::string> PercentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it, while
        // "%41" passes and gives 4 * 16 + 1 = 65, "A".
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

std::optional<std::vector<QueryParam>> DecodeQuery(std::string_view rawQuery)
{
    std::vector<QueryParam> params;
    while (!rawQuery.empty()) {
        const std::size_t end = rawQuery.find('&');
        const std::string_view piece = rawQuery.substr(0, end);
        // Without the npos test, end + 1 would wrap to 0 and the last piece would be read forever.
        rawQuery = end == std::string_view::npos ? std::string_view{} : rawQuery.substr(end + 1);
        if (piece.empty()) {
            continue;
        }
        const std::size_t equals = piece.find('=');
        auto key = PercentDecode(piece.substr(0, equals));
        auto value = PercentDecode(equals == std::string_view::npos ? std::string_view{}
                                                                    : piece.substr(equals + 1));
        if (!key || !value) {
            return std::nullopt;
        }
        params.push_back({std::move(*key), std::move(*value)});
    }
    return params;
}
