/*
 * Takes the query of a URL apart so that tests can compare it with the values that went in.
 * DecodeQuery() splits before it decodes, so an escaped "&" or "=" stays inside its value.
 * Decoding is lenient about malformed escapes, so QueryIsPlain() checks the form separately.
 */
#include "QueryParts.h"

#include <cctype>

namespace {

std::string QueryOf(const std::string& url)
{
    const std::size_t mark = url.find('?');
    return mark == std::string::npos ? std::string() : url.substr(mark + 1);
}

// Expects a hex digit and doesn't check for it: '7' gives 7, and 'b' gives 'B' - 'A' + 10 = 11.
int HexValue(char digit)
{
    const auto byte = static_cast<unsigned char>(digit);
    if (std::isdigit(byte) != 0) {
        return byte - '0';
    }
    return std::toupper(byte) - 'A' + 10;
}

std::string Decode(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" with fewer than two characters after it is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

} // namespace

QueryParts DecodeQuery(const std::string& url)
{
    QueryParts parts;
    const std::string query = QueryOf(url);
    std::size_t start = 0;
    // With "<=" an empty query gives one pair of empty strings, and a trailing "&" adds one too.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos) {
            parts.emplace_back(Decode(pair), std::string());
        } else {
            parts.emplace_back(Decode(pair.substr(0, equals)), Decode(pair.substr(equals + 1)));
        }
        // After the last pair this is size() + 1, which ends the loop.
        start = end + 1;
    }
    return parts;
}

bool QueryIsPlain(const std::string& url)
{
    const std::string query = QueryOf(url);
    for (std::size_t i = 0; i < query.size(); ++i) {
        const auto byte = static_cast<unsigned char>(query[i]);
        const bool unreserved =
            std::isalnum(byte) != 0 || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (byte == '%') {
            if (i + 2 >= query.size() ||
                std::isxdigit(static_cast<unsigned char>(query[i + 1])) == 0 ||
                std::isxdigit(static_cast<unsigned char>(query[i + 2])) == 0) {
                return false;
            }
            i += 2;
        } else if (!unreserved && byte != '&' && byte != '=') {
            return false;
        }
    }
    return true;
}
