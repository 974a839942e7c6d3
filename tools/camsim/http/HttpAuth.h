#pragma once

#include <string>
#include <string_view>

struct MHD_Connection;
struct MHD_Response;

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

// The realm every camera names in its challenges.
inline constexpr std::string_view kAuthRealm = "ombrin-camsim";

enum class AuthVerdict
{
    Accepted,
    Refused,
    // Digest credentials on a nonce that is too old or already used: ask again with a fresh one.
    StaleNonce,
};

// Checks a request's credentials against the one configured user: Basic, or Digest with MD5
// and qop "auth" on a nonce the daemon issued itself.
AuthVerdict CheckCredentials(MHD_Connection* connection, const AuthConfig& config);

// Queues `response` with status 401 and the challenge of the configured scheme.
bool QueueChallenge(MHD_Connection* connection, const AuthConfig& config, AuthVerdict verdict,
                    MHD_Response* response);
