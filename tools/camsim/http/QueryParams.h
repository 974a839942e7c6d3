#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct QueryParam
{
    std::string key;
    std::string value;

    bool operator==(const QueryParam&) const = default;
};

// "%XX" becomes its byte; every other byte stands as it is ("+" included). Nothing when a
// "%" is not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view text);

// Splits a raw query at "&" and each piece at its first "=", decoding both sides. Order and
// repeated keys are kept; empty pieces are skipped. Nothing when an escape is broken.
std::optional<std::vector<QueryParam>> DecodeQuery(std::string_view rawQuery);
