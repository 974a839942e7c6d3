#pragma once

#include <string>

// What a camera answers to one request: a status and a plain-text body.
struct HttpReply
{
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
};

inline HttpReply TextReply(int status, std::string body)
{
    return HttpReply{status, std::move(body), "text/plain"};
}
