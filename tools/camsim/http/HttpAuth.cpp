/*
 * Checks a request's login through libmicrohttpd and queues the 401 answer for one that fails.
 * CheckCredentials returns a verdict, and QueueChallenge needs that same verdict to tell a Digest
 * client that its nonce was stale and not its password wrong.
 */
#include "HttpAuth.h"

#include <memory>
#include <microhttpd.h>

namespace {

// How long a Digest challenge's nonce stays good for the answer to it.
constexpr unsigned int kNonceTimeoutSeconds = 300;

// A std::string because libmicrohttpd takes C strings and a string_view promises no terminator.
const std::string kRealm(kAuthRealm);

struct MhdFree
{
    void operator()(char* text) const { MHD_free(text); }
};

bool AcceptsBasic(MHD_Connection* connection, const AuthConfig& config)
{
    char* password = nullptr;
    const std::unique_ptr<char, MhdFree> user(
        MHD_basic_auth_get_username_password(connection, &password));
    // Takes ownership right away, so the password is freed on every way out.
    const std::unique_ptr<char, MhdFree> ownedPassword(password);
    return user && password && config.user == user.get() && config.password == password;
}

} // namespace

AuthVerdict CheckCredentials(MHD_Connection* connection, const AuthConfig& config)
{
    switch (config.scheme) {
    case AuthScheme::None:
        return AuthVerdict::Accepted;
    case AuthScheme::Basic:
        return AcceptsBasic(connection, config) ? AuthVerdict::Accepted : AuthVerdict::Refused;
    case AuthScheme::Digest:
        break;
    }
    const int checked =
        MHD_digest_auth_check2(connection, kRealm.c_str(), config.user.c_str(),
                               config.password.c_str(), kNonceTimeoutSeconds, MHD_DIGEST_ALG_MD5);
    if (checked == MHD_YES) {
        return AuthVerdict::Accepted;
    }
    return checked == MHD_INVALID_NONCE ? AuthVerdict::StaleNonce : AuthVerdict::Refused;
}

bool QueueChallenge(MHD_Connection* connection, const AuthConfig& config, AuthVerdict verdict,
                    MHD_Response* response)
{
    if (config.scheme == AuthScheme::Basic) {
        return MHD_queue_basic_auth_fail_response(connection, kRealm.c_str(), response) == MHD_YES;
    }
    // Stale tells the client to retry with the same credentials on the new nonce.
    const int stale = verdict == AuthVerdict::StaleNonce ? MHD_YES : MHD_NO;
    return MHD_queue_auth_fail_response2(connection, kRealm.c_str(), kRealm.c_str(), response,
                                         stale, MHD_DIGEST_ALG_MD5) == MHD_YES;
}
