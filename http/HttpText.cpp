/*
 * Turns URL and header text into the values a GET needs, with no state kept between calls. On the
 * way out, SplitUrlText cuts a URL into host, port and an unescaped path with query, and
 * MakeRequestTarget later escapes that last part for the request line. On the way back,
 * HeaderValue picks a value out of a header line, LeadingNumber reads a number from one, and
 * ReadChallenge sums up what the device asks for.
 */
#include "HttpText.h"

#include "DigestAnswer.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

// Component limits, each counting a terminating zero as the component buffers of a split do,
// and each counting the component as the device decodes it.
constexpr std::size_t kSchemeLimit = 100 - 1;
// A host of 254 decoded characters passes and one of 255 fails.
constexpr std::size_t kHostLimit = 255 - 1;
constexpr std::size_t kPathLimit = 255 - 1;
constexpr std::size_t kExtraLimit = 1024 - 1;

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::uint16_t> DefaultPort(std::string_view scheme)
{
    if (EqualsNoCase(scheme, "http")) {
        return 80;
    }
    if (EqualsNoCase(scheme, "https")) {
        return 443;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> ParsePort(std::string_view text)
{
    // Five digits give at most 99999, so the sum below cannot overflow. Leading zeros count
    // towards the five: "00080" is port 80, "000080" is refused.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The length once decoded: a %XX escape is one character.
std::size_t DecodedLength(std::string_view text)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++length) {
        // "a%20b" counts as 3. A percent sign without two hex digits after it counts as an
        // ordinary character, so "100%" is 4.
        if (text[i] == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) &&
            IsHexDigit(text[i + 2])) {
            i += 2;
        }
    }
    return length;
}

bool RequestLineCannotCarry(unsigned char c)
{
    // The percent sign is not in this set, so escapes already in the URL pass through once: "a
    // b%20c" becomes "a%20b%20c", not "a%20b%2520c".
    return c <= 0x20 || c >= 0x7f ||
           std::string_view("\"#<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string Escaped(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (RequestLineCannotCarry(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string_view TrimSpaces(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string RealmOf(std::string_view challenge)
{
    for (std::size_t at = 0; at + 6 <= challenge.size(); ++at) {
        if (!EqualsNoCase(challenge.substr(at, 6), "realm=")) {
            continue;
        }
        // A letter or digit just before the match means it is the end of a longer parameter name,
        // such as "xrealm=".
        if (at > 0 && std::isalnum(static_cast<unsigned char>(challenge[at - 1]))) {
            continue;
        }
        std::string_view rest = challenge.substr(at + 6);
        std::string realm;
        if (!rest.empty() && rest.front() == '"') {
            for (std::size_t i = 1; i < rest.size() && rest[i] != '"'; ++i) {
                // A backslash is dropped and the character after it taken literally, so an escaped
                // quote does not end the realm.
                if (rest[i] == '\\' && i + 1 < rest.size()) {
                    ++i;
                }
                realm += rest[i];
            }
        } else {
            realm = rest.substr(0, rest.find_first_of(", \t"));
        }
        return realm;
    }
    return {};
}

} // namespace

std::optional<UrlParts> SplitUrlText(std::string_view url)
{
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0 || schemeEnd > kSchemeLimit) {
        return std::nullopt;
    }
    const std::string_view scheme = url.substr(0, schemeEnd);
    const std::string_view rest = url.substr(schemeEnd + 3);

    const auto authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    const std::string_view tail = rest.substr(authorityEnd);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }

    std::string_view host;
    std::string_view portText;
    bool portGiven = false;
    // Brackets enclose an IPv6 address, whose own colons must not be read as the port separator:
    // "[fe80::1]:8080" gives host "fe80::1" and port 8080.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::nullopt;
            }
            portText = after.substr(1);
            portGiven = true;
        }
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            portGiven = true;
        }
    }
    if (host.empty() || DecodedLength(host) > kHostLimit) {
        return std::nullopt;
    }

    const auto port = portGiven && !portText.empty() ? ParsePort(portText) : DefaultPort(scheme);
    if (!port) {
        return std::nullopt;
    }

    const auto extraStart = std::min(tail.find_first_of("?#"), tail.size());
    // The two parts have separate limits, and the "?" or "#" itself counts towards the second.
    if (DecodedLength(tail.substr(0, extraStart)) > kPathLimit ||
        DecodedLength(tail.substr(extraStart)) > kExtraLimit) {
        return std::nullopt;
    }

    return UrlParts{std::string(host), *port, std::string(tail)};
}

RequestTarget MakeRequestTarget(std::string_view pathAndQuery)
{
    const auto queryStart = pathAndQuery.find('?');
    const std::string_view path = pathAndQuery.substr(0, queryStart);
    RequestTarget target;
    target.path = Escaped(path);
    if (target.path.empty() || target.path.front() != '/') {
        target.path.insert(0, 1, '/');
    }
    // A bare trailing "?" gives an empty query rather than none, so the two cases stay distinct
    // for the caller.
    if (queryStart != std::string_view::npos) {
        target.query = Escaped(pathAndQuery.substr(queryStart + 1));
    }
    return target;
}

std::int32_t LeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i++] == '-';
    }
    std::int64_t value = 0;
    // One above the largest result, 2147483648. Capping at it after each digit keeps the 64-bit
    // sum from overflowing however long the number is, and leaves room for the lowest negative
    // value, -2147483648; a positive one is lowered to 2147483647 at the end.
    constexpr std::int64_t kBeyond = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min(value * 10 + (text[i] - '0'), kBeyond);
    }
    if (negative) {
        return static_cast<std::int32_t>(std::max(-value, std::int64_t{INT32_MIN}));
    }
    return static_cast<std::int32_t>(std::min(value, std::int64_t{INT32_MAX}));
}

Challenge ReadChallenge(const std::vector<std::string>& values)
{
    Challenge challenge;
    for (const std::string& value : values) {
        const std::string_view text = TrimSpaces(value);
        const std::string_view scheme = text.substr(0, text.find_first_of(" \t,"));
        if (EqualsNoCase(scheme, "Digest")) {
            // The first Digest value ends the search, even after a Basic one, and supplies the
            // realm. The choice is made over all values, so the stale flag comes from the
            // challenge picked there.
            const DigestChoice choice = ChooseDigestChallenge(values);
            return Challenge{true, RealmOf(text), choice.challenge && choice.challenge->stale};
        }
        if (challenge.realm.empty()) {
            challenge.realm = RealmOf(text);
        }
    }
    return challenge;
}

std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name)
{
    // The size test must come first, since it keeps the index of the colon inside the line.
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        !EqualsNoCase(line.substr(0, name.size()), name)) {
        return std::nullopt;
    }
    return TrimSpaces(line.substr(name.size() + 1));
}
