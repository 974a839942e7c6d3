#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Credentials;

// The answer to Digest authentication, worked out on our side: with MD5 or SHA-256, their
// -sess forms, and qop "auth" or the older form without qop.

enum class DigestHash
{
    Md5,
    Sha256,
};

// What a Digest challenge asks for, as far as the answer needs it.
struct DigestChallenge
{
    std::string realm;
    std::string nonce;
    std::optional<std::string> opaque;
    // As the challenge named it, to be named back; none means MD5.
    std::optional<std::string> algorithm;
    DigestHash hash = DigestHash::Md5;
    bool session = false; // a -sess algorithm: the first hash also covers both nonces
    bool qopAuth = false; // answered with qop "auth"; false: without qop
    bool stale = false;   // the nonce of the last answer was too old, not the credentials wrong
};

struct DigestChoice
{
    std::optional<DigestChallenge> challenge;
    std::string error; // why none can be answered
};

// Of the Digest challenges in the WWW-Authenticate (or Proxy-Authenticate) values that can be
// answered, the first with the strongest hash.
DigestChoice ChooseDigestChallenge(const std::vector<std::string>& values);

// The request that the answer is for.
struct DigestRequest
{
    std::string_view method;
    std::string_view target; // byte for byte as on the request line
    std::string_view cnonce; // from NewDigestCnonce
    std::uint32_t nonceCount = 1;
};

struct DigestAnswer
{
    std::string credentials; // "Digest username=..., ...", for the Authorization header
    std::string error;       // why there is none; never holds a secret
};
DigestAnswer AnswerDigest(const DigestChallenge& challenge, const Credentials& credentials,
                          const DigestRequest& request);

// A client nonce of 32 hexadecimal digits from the system's random source; empty when it
// cannot be read.
std::string NewDigestCnonce();

// Counts the answers given on each nonce, as the nonce count of an answer does: 1 for the first
// answer on a nonce, then 2 and on, for the most recent nonces (a camera may give the same nonce
// to several requests, and would take a count given again as a replay).
class DigestNonceCounter
{
public:
    std::uint32_t Next(std::string_view nonce);

private:
    static constexpr std::size_t kRemembered = 32;
    // The most recent last.
    std::deque<std::pair<std::string, std::uint32_t>> counts;
};
