#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Credentials;

// Our own answer to the challenges of a 401 or 407, which both transports put on the request
// sent again: the system's HTTP library never authenticates by itself, so the credentials go
// only to the request they were given for.
struct AuthorizationAnswer
{
    // "Digest ..." or "Basic ...", the value of the Authorization (or Proxy-Authorization)
    // header. Holds a secret: wiped by whoever took it.
    std::string value;
    std::string error; // why the challenges cannot be answered; never holds a secret
};

// Digest when one of the WWW-Authenticate (or Proxy-Authenticate) values offers it, else
// Basic. `target` is the request target, byte for byte as on the request line.
AuthorizationAnswer AnswerChallenges(const std::vector<std::string>& values,
                                     const Credentials& credentials, std::string_view target);
