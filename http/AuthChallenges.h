#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One challenge of a WWW-Authenticate or Proxy-Authenticate header: a scheme and either its
// parameters or a single token68.
struct AuthChallenge
{
    std::string scheme; // as sent
    // Names in lower case, values with their quotes and escapes taken off, in the order sent.
    std::vector<std::pair<std::string, std::string>> params;
    std::string token68;

    // The value of the parameter `name` (lower case), if sent.
    std::optional<std::string_view> Param(std::string_view name) const;
    bool Is(std::string_view name) const; // the scheme, in any case
};

struct AuthChallenges
{
    std::vector<AuthChallenge> challenges;
    std::string error; // why the values could not be read; empty when they could
};

// Reads the challenges of every header value in turn; a value may hold several, separated by
// commas. Names are matched in any case. A parameter before any scheme, a quoted string that
// does not end, a parameter sent twice or a character out of place is an error.
AuthChallenges ReadAuthChallenges(const std::vector<std::string>& values);

// ASCII case-insensitive equality, as header names and auth schemes compare.
bool SameWordNoCase(std::string_view a, std::string_view b);
