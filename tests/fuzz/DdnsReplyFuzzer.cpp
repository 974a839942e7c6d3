#include "DdnsCommands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool HoldsLineEnd(const std::string& value)
{
    return value.find('\n') != std::string::npos;
}

// A value ends at its line end, so no member may ever hold one.
bool AnyMemberHoldsLineEnd(const DdnsSettings& s)
{
    return HoldsLineEnd(s.user) || HoldsLineEnd(s.pass) || HoldsLineEnd(s.domainName) ||
           HoldsLineEnd(s.proxy) || HoldsLineEnd(s.proxyUser) || HoldsLineEnd(s.proxyPass) ||
           HoldsLineEnd(s.info);
}

// Whatever the device sent, the SetDDNS query keeps its seven parameters.
bool QueryKeepsItsShape(const std::string& url)
{
    const std::string query = url.substr(url.find('?') + 1);
    return std::count(query.begin(), query.end(), '&') == 6 &&
           std::count(query.begin(), query.end(), '=') == 7 &&
           query.find_first_of("?# \r\n") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    DdnsSettings settings;
    ParseDdnsReply(body, settings);

    if ((settings.enable != 0 && settings.enable != 1) || AnyMemberHoldsLineEnd(settings) ||
        !QueryKeepsItsShape(BuildSetDdnsUrl("http://192.0.2.10", settings))) {
        std::abort();
    }
    return 0;
}
