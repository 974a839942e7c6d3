#pragma once

#include "HttpMessage.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

enum class AuthScheme
{
    None,
    Basic,
    Digest,
};

struct AuthConfig
{
    AuthScheme scheme = AuthScheme::None;
    std::string user;
    std::string password;
};

// Lower-case hex MD5 of the bytes.
std::string Md5Hex(std::string_view bytes);

// The name=value pairs of a Digest Authorization value (after "Digest "), quotes removed;
// nothing when it does not parse.
std::optional<std::map<std::string, std::string>> ParseDigestFields(std::string_view fields);

// Checks requests against one user and password: Basic, or Digest (MD5, qop "auth") with
// nonces it issued itself. Used from one thread.
class HttpAuthenticator
{
public:
    explicit HttpAuthenticator(AuthConfig config);

    bool Accepts(const RequestHead& request) const;

    // The WWW-Authenticate value of a 401; a Digest challenge carries a fresh nonce.
    std::string Challenge();

    static constexpr std::string_view realm = "ombrin-camsim";

private:
    bool AcceptsBasic(std::string_view credentials) const;
    bool AcceptsDigest(std::string_view fields, const RequestHead& request) const;

    AuthConfig config_;
    // Nonces of recent challenges; the oldest are forgotten so the list stays small.
    std::deque<std::string> nonces_;
};
