#pragma once

#include <string>
#include <utility>
#include <vector>

using QueryParts = std::vector<std::pair<std::string, std::string>>;

// Splits a URL's query the way a device's CGI does: at "&", then at the first "=", and
// percent-decodes each value.
QueryParts DecodeQuery(const std::string& url);

// True when the query holds nothing but unreserved bytes, "%XX" escapes and the "&" and "="
// of the fixed fragments.
bool QueryIsPlain(const std::string& url);
