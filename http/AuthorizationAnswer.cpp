/*
 * Turns the challenges of a refused request and the user's credentials into the value of an
 * authorization header. AnswerChallenges takes the Digest path whenever ReadChallenge reports
 * Digest, and tries Basic only otherwise. A failure comes back as an error text with no usable
 * value. Digest answers from all transfers share one nonce counter, guarded by a mutex.
 */
#include "AuthorizationAnswer.h"

#include "AuthChallenges.h"
#include "CredentialsPrompt.h"
#include "DigestAnswer.h"
#include "HttpText.h"
#include "Secrets.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

std::string Base64(std::string_view bytes)
{
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // The exact final size, 8 characters for 4 bytes, so the text, which may encode a password,
    // does not move while it grows.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        // Cast to an unsigned byte first, or a character above 127 could be sign-extended and
        // spoil the other bits of the group.
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at]))
                              << 16;
        if (left > 1) {
            group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
        }
        if (left > 2) {
            group |= static_cast<std::uint8_t>(bytes[at + 2]);
        }
        // The two bytes of "Ma" make the group 0x4D6100, whose six-bit parts 19, 22 and 4 give
        // "TWE", with "=" in place of the missing third byte.
        text += kDigits[(group >> 18) & 63];
        text += kDigits[(group >> 12) & 63];
        text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        text += left > 2 ? kDigits[group & 63] : '=';
    }
    return text;
}

// Whether one of the challenge values offers Basic.
bool OffersBasic(const std::vector<std::string>& values)
{
    return std::any_of(values.begin(), values.end(), [](const std::string& value) {
        const std::size_t start = value.find_first_not_of(" \t");
        if (start == std::string::npos) {
            return false;
        }
        // When the scheme stands alone, `end` is npos and the length becomes huge; substr cuts it
        // to what is there.
        const std::size_t end = value.find_first_of(" \t,", start);
        return SameWordNoCase(std::string_view(value).substr(start, end - start), "Basic");
    });
}

// The answers given on each nonce, by every transfer: a camera may give one nonce to several
// requests.
std::mutex nonceCountLock;
// Touched only through NextNonceCount, which holds the lock.
DigestNonceCounter nonceCounts;

std::uint32_t NextNonceCount(const std::string& nonce)
{
    const std::lock_guard lock(nonceCountLock);
    return nonceCounts.Next(nonce);
}

AuthorizationAnswer AnswerDigestChallenge(const std::vector<std::string>& values,
                                          const Credentials& credentials, std::string_view target)
{
    const DigestChoice choice = ChooseDigestChallenge(values);
    if (!choice.challenge) {
        return {{}, choice.error};
    }
    const std::string cnonce = NewDigestCnonce();
    // The method goes into the digest, so the answer fits a GET request only. Each call uses up a
    // count for the nonce, even if AnswerDigest then reports an error, because a server may refuse
    // a count it has already seen.
    DigestAnswer answer =
        AnswerDigest(*choice.challenge, credentials,
                     {"GET", target, cnonce, NextNonceCount(choice.challenge->nonce)});
    return {std::move(answer.credentials), std::move(answer.error)};
}

} // namespace

AuthorizationAnswer AnswerChallenges(const std::vector<std::string>& values,
                                     const Credentials& credentials, std::string_view target)
{
    if (ReadChallenge(values).digest) {
        return AnswerDigestChallenge(values, credentials, target);
    }
    if (!OffersBasic(values)) {
        return {{}, "the camera offers neither Basic nor Digest authentication"};
    }
    // Strings that hold the secret are reserved first, so that none leaves a copy behind as it
    // grows.
    std::string pair;
    pair.reserve(credentials.user.size() + 1 + credentials.password.size());
    pair += credentials.user;
    pair += ':';
    pair += credentials.password;
    std::string encoded = Base64(pair);
    AuthorizationAnswer answer;
    answer.value.reserve(sizeof "Basic " + encoded.size());
    answer.value = "Basic ";
    answer.value += encoded;
    // Only the working copies are wiped here; the value returned still holds the secret.
    WipeBytes(pair.data(), pair.size());
    WipeBytes(encoded.data(), encoded.size());
    return answer;
}
