#pragma once

#include <string>

struct ClientReply
{
    bool connected = false; // false: the transfer failed before a status arrived
    long status = 0;
    std::string body;
};

enum class ClientAuth
{
    None,
    Basic,
    Digest,
};

// One GET through libcurl, bounded by a few seconds.
ClientReply CurlGet(const std::string& url, ClientAuth auth = ClientAuth::None,
                    const std::string& user = {}, const std::string& password = {});

// Sends the bytes on a fresh connection and returns everything the server sends back before
// it closes (bounded by a few seconds).
std::string RawExchange(const std::string& ip, unsigned short port, const std::string& bytes);

// The status code of a raw HTTP/1.x reply, 0 when there is none.
int RawStatus(const std::string& reply);
