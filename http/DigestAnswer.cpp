/*
 * Builds the text of an Authorization header that answers a Digest challenge.
 * ChooseDigestChallenge parses the offered header values and keeps one challenge that ReadDigest
 * accepts; AnswerDigest then hashes the credentials, that challenge and the request's method and
 * target into the response. With qop, the caller first takes a client nonce from NewDigestCnonce
 * and a count from DigestNonceCounter::Next, and passes both in through DigestRequest. A refusal
 * comes back as an error text beside an empty result.
 */
#include "DigestAnswer.h"

#include "AuthChallenges.h"
#include "CredentialsPrompt.h"
#include "Md5.h"
#include "Secrets.h"
#include "Sha256.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <random>

namespace {

struct DigestReading
{
    std::optional<DigestChallenge> challenge;
    std::string error;
};

// Whether the comma-separated qop list offers `wanted`.
bool QopOffers(std::string_view list, std::string_view wanted)
{
    // Each pass takes off one item and its comma; the min calls turn npos into the list's size at
    // the last item. Whole items are compared, so "auth-int, auth" fails on "auth-int" and matches
    // on the trimmed "auth".
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        std::string_view item = list.substr(0, comma);
        const std::size_t first = item.find_first_not_of(" \t");
        const std::size_t last = item.find_last_not_of(" \t");
        // An item of blanks only has no first character, and substr(npos) would throw.
        item = first == std::string_view::npos ? std::string_view{}
                                               : item.substr(first, last - first + 1);
        if (SameWordNoCase(item, wanted)) {
            return true;
        }
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return false;
}

DigestReading ReadDigest(const AuthChallenge& offered)
{
    DigestChallenge challenge;
    const std::optional<std::string_view> nonce = offered.Param("nonce");
    if (!nonce || nonce->empty()) {
        return {std::nullopt, "the Digest challenge has no nonce"};
    }
    challenge.nonce = *nonce;
    challenge.realm = offered.Param("realm").value_or("");
    if (const auto opaque = offered.Param("opaque")) {
        challenge.opaque = std::string(*opaque);
    }
    if (const auto algorithm = offered.Param("algorithm")) {
        std::string_view name = *algorithm;
        constexpr std::string_view kSession = "-sess";
        // "SHA-256-sess" loses its last five characters and is then matched as "SHA-256". Only
        // `name` is cut; `*algorithm` stays whole, to be named back in the answer.
        if (name.size() > kSession.size() &&
            SameWordNoCase(name.substr(name.size() - kSession.size()), kSession)) {
            challenge.session = true;
            name.remove_suffix(kSession.size());
        }
        if (SameWordNoCase(name, "SHA-256")) {
            challenge.hash = DigestHash::Sha256;
        } else if (!SameWordNoCase(name, "MD5")) {
            return {std::nullopt,
                    "the Digest algorithm " + std::string(*algorithm) + " is not supported"};
        }
        challenge.algorithm = std::string(*algorithm);
    }
    if (const auto qop = offered.Param("qop")) {
        if (!QopOffers(*qop, "auth")) {
            return {std::nullopt,
                    "the Digest challenge offers no qop auth (only " + std::string(*qop) + ")"};
        }
        challenge.qopAuth = true;
    } else if (challenge.session) {
        // The -sess hash takes in the client nonce, which an answer carries only with qop; without
        // it the server could not work out the same hash.
        return {std::nullopt, "the Digest challenge asks for a -sess algorithm without qop"};
    }
    challenge.stale = SameWordNoCase(offered.Param("stale").value_or(""), "true");
    return {std::move(challenge), {}};
}

std::string Hash(DigestHash hash, std::string_view bytes)
{
    return hash == DigestHash::Sha256 ? Sha256Hex(bytes) : Md5Hex(bytes);
}

// Whether the text can go into a quoted string of a header line: no control characters.
bool FitsHeader(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative and
        // pass for control characters.
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // An unescaped quote would end the quoted string early. The hashes take the text without
        // these backslashes.
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// Overwrites a secret text and empties it.
void Wipe(std::string& secret)
{
    // Must come before clear(), after which size() is 0 and nothing would be overwritten.
    WipeBytes(secret.data(), secret.size());
    secret.clear();
}

} // namespace

DigestChoice ChooseDigestChallenge(const std::vector<std::string>& values)
{
    const AuthChallenges read = ReadAuthChallenges(values);
    if (!read.error.empty()) {
        return {std::nullopt, "the challenge could not be read: " + read.error};
    }
    DigestChoice choice;
    for (const AuthChallenge& offered : read.challenges) {
        if (!offered.Is("Digest")) {
            continue;
        }
        DigestReading reading = ReadDigest(offered);
        if (!reading.challenge) {
            // Keeps the first reason only; it is dropped below if another challenge can be
            // answered.
            if (choice.error.empty()) {
                choice.error = std::move(reading.error);
            }
            continue;
        }
        // Replaced only when going from MD5 to SHA-256, so the earlier of two equals stays: of
        // MD5, SHA-256, SHA-256-sess the second is chosen.
        if (!choice.challenge || (reading.challenge->hash == DigestHash::Sha256 &&
                                  choice.challenge->hash == DigestHash::Md5)) {
            choice.challenge = std::move(reading.challenge);
        }
    }
    if (choice.challenge) {
        choice.error.clear();
    } else if (choice.error.empty()) {
        choice.error = "no Digest challenge was offered";
    }
    return choice;
}

DigestAnswer AnswerDigest(const DigestChallenge& challenge, const Credentials& credentials,
                          const DigestRequest& request)
{
    // A line break in any of these texts would end the header line and start another. The password
    // is not checked, since it enters the answer only through the hash.
    if (!FitsHeader(credentials.user)) {
        return {{}, "the user name holds a control character"};
    }
    if (!FitsHeader(challenge.realm) || !FitsHeader(challenge.nonce) ||
        !FitsHeader(challenge.opaque.value_or("")) || !FitsHeader(request.target)) {
        return {{}, "the Digest challenge holds a control character"};
    }
    if (challenge.qopAuth && request.cnonce.empty()) {
        return {{}, "no client nonce could be made"};
    }
    char count[9];
    // Eight digits and the terminator fill the buffer exactly; a count of 10 gives "0000000a". The
    // same text must go into the hash and into nc.
    std::snprintf(count, sizeof count, "%08x", static_cast<unsigned>(request.nonceCount));

    std::string secret = credentials.user + ':' + challenge.realm + ':' + credentials.password;
    std::string first = Hash(challenge.hash, secret);
    Wipe(secret);
    if (challenge.session) {
        // The first hash is hashed again with both nonces, and its earlier value is wiped before
        // it is replaced.
        secret = first + ':' + challenge.nonce + ':' + std::string(request.cnonce);
        Wipe(first);
        first = Hash(challenge.hash, secret);
        Wipe(secret);
    }
    const std::string second =
        Hash(challenge.hash, std::string(request.method) + ':' + std::string(request.target));
    // The hashed text is first:nonce:count:cnonce:auth:second with qop, and first:nonce:second
    // without.
    secret = first + ':' + challenge.nonce + ':';
    if (challenge.qopAuth) {
        secret += std::string(count) + ':' + std::string(request.cnonce) + ":auth:";
    }
    secret += second;
    Wipe(first);
    const std::string response = Hash(challenge.hash, secret);
    Wipe(secret);

    std::string answer = "Digest username=" + Quoted(credentials.user) +
                         ", realm=" + Quoted(challenge.realm) + ", uri=" + Quoted(request.target);
    if (challenge.algorithm) {
        answer += ", algorithm=" + *challenge.algorithm;
    }
    answer += ", nonce=" + Quoted(challenge.nonce);
    if (challenge.qopAuth) {
        answer +=
            ", nc=" + std::string(count) + ", cnonce=" + Quoted(request.cnonce) + ", qop=auth";
    }
    answer += ", response=" + Quoted(response);
    if (challenge.opaque) {
        answer += ", opaque=" + Quoted(*challenge.opaque);
    }
    return {std::move(answer), {}};
}

std::string NewDigestCnonce()
{
    // random_device may throw when made or when read; the empty result then makes AnswerDigest
    // refuse a challenge with qop.
    try {
        std::random_device source;
        std::string cnonce;
        for (int i = 0; i < 4; ++i) {
            char word[9];
            // Zero padding keeps each word at eight digits, so that 0x1f gives "0000001f".
            std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(source()));
            cnonce += word;
        }
        return cnonce;
    } catch (const std::exception&) {
        return {};
    }
}

std::uint32_t DigestNonceCounter::Next(std::string_view nonce)
{
    const auto counted = std::find_if(counts.begin(), counts.end(),
                                      [&](const auto& count) { return count.first == nonce; });
    std::pair<std::string, std::uint32_t> count{std::string(nonce), 0};
    if (counted != counts.end()) {
        // Moved out before the erase, which invalidates the iterator; pushed back below as the
        // most recent. Nonces A, B, A return 1, 1, 2 and leave the order B, A.
        count = std::move(*counted);
        counts.erase(counted);
    } else if (counts.size() == kRemembered) {
        // Only a new nonce pushes one out, the one unused for longest; should that one return, its
        // count starts at 1 again.
        counts.pop_front();
    }
    ++count.second;
    counts.push_back(std::move(count));
    return counts.back().second;
}
