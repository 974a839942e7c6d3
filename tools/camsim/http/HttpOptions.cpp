/*
 * Checks and stores command-line values for the simulator's web servers. ApplyAuthScheme and
 * ApplyDdnsSetting each take one value and store it, or return an error text and store nothing.
 * CheckHttpOptions judges the values together, so it has to run after they have all been applied.
 */
#include "HttpOptions.h"

std::optional<std::string> ApplyAuthScheme(const std::string& value, AuthConfig& auth)
{
    if (value == "basic") {
        auth.scheme = AuthScheme::Basic;
    } else if (value == "digest") {
        auth.scheme = AuthScheme::Digest;
    } else {
        return "--auth takes basic or digest, not " + value;
    }
    return std::nullopt;
}

std::optional<std::string> ApplyDdnsSetting(const std::string& assignment, DdnsSettings& ddns)
{
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        return "--ddns needs KEY=VALUE, not " + assignment;
    }
    // Splits at the first equals sign, so Pass=a=b gives the key Pass and the value a=b; an empty
    // value is allowed except for Enable.
    const std::string key = assignment.substr(0, equals);
    std::string value = assignment.substr(equals + 1);
    if (key == "Enable") {
        if (value != "0" && value != "1") {
            return std::string("--ddns Enable takes 0 or 1");
        }
        ddns.enable = value == "1";
        return std::nullopt;
    }
    // Enable is handled above because it is a bool and has no string to point to.
    std::string* member = key == "User"         ? &ddns.user
                          : key == "Pass"       ? &ddns.pass
                          : key == "DomainName" ? &ddns.domainName
                          : key == "Proxy"      ? &ddns.proxy
                          : key == "ProxyUser"  ? &ddns.proxyUser
                          : key == "ProxyPass"  ? &ddns.proxyPass
                          : key == "Info"       ? &ddns.info
                                                : nullptr;
    if (!member) {
        return "--ddns does not know the key " + key;
    }
    *member = std::move(value);
    return std::nullopt;
}

std::optional<std::string> CheckHttpOptions(const HttpOptions& options)
{
    const bool credentials = !options.auth.user.empty() || !options.auth.password.empty();
    if (options.auth.scheme == AuthScheme::None && credentials) {
        return std::string("--auth-user and --auth-password need --auth");
    }
    // An empty password is accepted; only the user is required.
    if (options.auth.scheme != AuthScheme::None && options.auth.user.empty()) {
        return std::string("--auth needs --auth-user");
    }
    return std::nullopt;
}
