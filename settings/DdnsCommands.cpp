#include "DdnsCommands.h"

#include "PercentEncoding.h"

#include <string_view>

namespace {

constexpr std::string_view separator = " = ";

// Keys are matched byte for byte and case-sensitively; any other key leaves the settings alone.
void ApplyReplyLine(std::string_view key, std::string_view value, DdnsSettings& settings)
{
    if (key == "Enable") {
        settings.enable = value == "0" ? 0 : 1;
    } else if (key == "User") {
        settings.user = value;
    } else if (key == "Pass") {
        settings.pass = value;
    } else if (key == "DomainName") {
        settings.domainName = value;
    } else if (key == "Proxy") {
        settings.proxy = value;
    } else if (key == "ProxyUser") {
        settings.proxyUser = value;
    } else if (key == "ProxyPass") {
        settings.proxyPass = value;
    } else if (key == "Info") {
        settings.info = value;
    }
}

} // namespace

std::string BuildGetDdnsUrl(const std::string& baseUrl)
{
    return baseUrl + "/GetDDNS.cgi";
}

void ParseDdnsReply(const std::string& body, DdnsSettings& settings)
{
    const std::string_view text = body;
    std::size_t offset = 0;
    // Only complete lines count: whatever follows the last "\n" is ignored.
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         offset = end + 1, end = text.find('\n', offset)) {
        std::string_view line = text.substr(offset, end - offset);
        // Devices that end their lines with "\r\n" would otherwise leave a carriage return
        // at the end of every value and write it back on the next SetDDNS.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::size_t split = line.find(separator);
        if (split == std::string_view::npos) {
            continue;
        }
        ApplyReplyLine(line.substr(0, split), line.substr(split + separator.size()), settings);
    }
}

std::string BuildSetDdnsUrl(const std::string& baseUrl, const DdnsSettings& settings)
{
    // The status text is the device's own report, never sent back.
    return baseUrl + "/SetDDNS.cgi?Enable=" + (settings.enable != 0 ? "true" : "false") +
           "&User=" + PercentEncode(settings.user) + "&Pass=" + PercentEncode(settings.pass) +
           "&DomainName=" + PercentEncode(settings.domainName) +
           "&Proxy=" + PercentEncode(settings.proxy) +
           "&ProxyUser=" + PercentEncode(settings.proxyUser) +
           "&ProxyPass=" + PercentEncode(settings.proxyPass);
}
