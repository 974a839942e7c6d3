#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text side of a GET: URL splitting, the request target, and the few response headers
// the client judges. No sockets, no library handles.

struct UrlParts
{
    std::string host;
    std::uint16_t port = 80;
    // The URL path followed directly by its extra information (the part from "?" on).
    std::string pathAndQuery;
};

// Splits "scheme://[user@]host[:port][path][?query]". The port defaults to 80 for http and 443
// for https; a URL of another scheme must name its port. Fails when a component does not fit
// its limit (counted as the device decodes it: a %XX escape is one character) or the URL has no
// host.
std::optional<UrlParts> SplitUrlText(std::string_view url);

// The path and the query to put on the request line: as given (no decoding), with a leading
// "/" when the path is empty and every byte that a request line cannot carry percent-encoded.
struct RequestTarget
{
    std::string path;
    std::optional<std::string> query; // without the "?"
};
RequestTarget MakeRequestTarget(std::string_view pathAndQuery);

// The leading decimal number of a header value, as a signed 32-bit number: 0 when the text does
// not begin with one, saturated when it does not fit.
std::int32_t LeadingNumber(std::string_view text);

// What a 401 or 407 asks for, from its WWW-Authenticate or Proxy-Authenticate values.
struct Challenge
{
    bool digest = false; // Digest offered: preferred over Basic
    std::string realm;
    // The Digest challenge answered says that the nonce of the last answer was too old, not its
    // credentials wrong.
    bool stale = false;
};
Challenge ReadChallenge(const std::vector<std::string>& values);

// "Name: value" header line: the value when the name matches (any case), else nothing.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name);
