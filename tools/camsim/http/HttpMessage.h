#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The part of a request the simulator acts on.
struct RequestHead
{
    std::string method;
    std::string target; // as sent, for Digest's "uri"
    std::string path;
    std::string rawQuery;
    std::optional<std::string> authorization;
};

struct HttpReply
{
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Where the head ends ("\r\n\r\n" or "\n\n"), counting the blank line; nothing while the
// head is incomplete.
std::optional<std::size_t> FindHeadEnd(std::string_view received);

// The request head or the error reply for it (400 for anything malformed).
std::variant<RequestHead, HttpReply> ParseRequestHead(std::string_view head);

HttpReply TextReply(int status, std::string body);

// HTTP/1.0 with Content-Length and "Connection: close".
std::string SerializeReply(const HttpReply& reply);
