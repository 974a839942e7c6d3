#pragma once

#include <string>

// A device's dynamic-DNS settings as the DDNS Setting dialog holds them.
struct DdnsSettings
{
    int enable = 0;
    std::string user;
    std::string pass;
    std::string domainName;
    std::string proxy;
    std::string proxyUser;
    std::string proxyPass;
    std::string info;
};

std::string BuildGetDdnsUrl(const std::string& baseUrl);

// Writes the members whose keys the body's complete lines carry; never fails.
void ParseDdnsReply(const std::string& body, DdnsSettings& settings);

// Every parameter in its fixed order, values percent-encoded; info is never sent.
std::string BuildSetDdnsUrl(const std::string& baseUrl, const DdnsSettings& settings);
