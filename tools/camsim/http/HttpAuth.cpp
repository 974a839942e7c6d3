#include "HttpAuth.h"

#include <algorithm>
#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

// Enough for every client that is in the middle of the two-request Digest exchange.
constexpr std::size_t kRememberedNonces = 256;

std::string Hex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0f]);
    }
    return text;
}

std::string Base64(std::string_view bytes)
{
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    encoded.resize(static_cast<std::size_t>(length));
    return encoded;
}

bool SameSecret(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The credentials after the scheme name, if the value names that scheme.
std::optional<std::string_view> AfterScheme(std::string_view value, std::string_view scheme)
{
    if (value.size() <= scheme.size() || value[scheme.size()] != ' ') {
        return std::nullopt;
    }
    const bool same = std::ranges::equal(value.substr(0, scheme.size()), scheme,
                                         [](char x, char y) { return (x | 0x20) == (y | 0x20); });
    if (!same) {
        return std::nullopt;
    }
    value.remove_prefix(scheme.size() + 1);
    return value;
}

void SkipSpaces(std::string_view& text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
}

} // namespace

std::string Md5Hex(std::string_view bytes)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    return Hex(digest.data(), size);
}

std::optional<std::map<std::string, std::string>> ParseDigestFields(std::string_view fields)
{
    std::map<std::string, std::string> parsed;
    SkipSpaces(fields);
    while (!fields.empty()) {
        const std::size_t equals = fields.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return std::nullopt;
        }
        std::string name(fields.substr(0, equals));
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        fields.remove_prefix(equals + 1);
        SkipSpaces(fields);
        std::string value;
        if (!fields.empty() && fields.front() == '"') {
            fields.remove_prefix(1);
            while (!fields.empty() && fields.front() != '"') {
                if (fields.front() == '\\' && fields.size() > 1) {
                    fields.remove_prefix(1);
                }
                value.push_back(fields.front());
                fields.remove_prefix(1);
            }
            if (fields.empty()) {
                return std::nullopt;
            }
            fields.remove_prefix(1);
        } else {
            const std::size_t end = std::min(fields.find(','), fields.size());
            value = std::string(fields.substr(0, end));
            while (!value.empty() && value.back() == ' ') {
                value.pop_back();
            }
            fields.remove_prefix(end);
        }
        parsed[std::move(name)] = std::move(value);
        SkipSpaces(fields);
        if (!fields.empty()) {
            if (fields.front() != ',') {
                return std::nullopt;
            }
            fields.remove_prefix(1);
            SkipSpaces(fields);
        }
    }
    return parsed;
}

HttpAuthenticator::HttpAuthenticator(AuthConfig config) : config_(std::move(config)) {}

bool HttpAuthenticator::Accepts(const RequestHead& request) const
{
    if (config_.scheme == AuthScheme::None) {
        return true;
    }
    if (!request.authorization) {
        return false;
    }
    if (config_.scheme == AuthScheme::Basic) {
        const auto credentials = AfterScheme(*request.authorization, "Basic");
        return credentials && AcceptsBasic(*credentials);
    }
    const auto fields = AfterScheme(*request.authorization, "Digest");
    return fields && AcceptsDigest(*fields, request);
}

std::string HttpAuthenticator::Challenge()
{
    if (config_.scheme == AuthScheme::Basic) {
        return "Basic realm=\"" + std::string(realm) + "\"";
    }
    std::array<unsigned char, 16> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
        throw std::runtime_error("no random bytes for a nonce");
    }
    std::string nonce = Hex(random.data(), random.size());
    nonces_.push_back(nonce);
    if (nonces_.size() > kRememberedNonces) {
        nonces_.pop_front();
    }
    return "Digest realm=\"" + std::string(realm) + "\", qop=\"auth\", algorithm=MD5, nonce=\"" +
           nonce + "\"";
}

bool HttpAuthenticator::AcceptsBasic(std::string_view credentials) const
{
    return SameSecret(credentials, Base64(config_.user + ":" + config_.password));
}

bool HttpAuthenticator::AcceptsDigest(std::string_view fields, const RequestHead& request) const
{
    const auto parsed = ParseDigestFields(fields);
    if (!parsed) {
        return false;
    }
    const auto field = [&parsed](const std::string& name) {
        const auto it = parsed->find(name);
        return it == parsed->end() ? std::string() : it->second;
    };
    const std::string algorithm = field("algorithm");
    const std::string nonce = field("nonce");
    if (field("username") != config_.user || field("realm") != realm || field("qop") != "auth" ||
        (!algorithm.empty() && algorithm != "MD5") || field("uri") != request.target ||
        field("nc").empty() || field("cnonce").empty() ||
        std::ranges::find(nonces_, nonce) == nonces_.end()) {
        return false;
    }
    const std::string ha1 =
        Md5Hex(config_.user + ":" + std::string(realm) + ":" + config_.password);
    const std::string ha2 = Md5Hex(request.method + ":" + request.target);
    const std::string expected =
        Md5Hex(ha1 + ":" + nonce + ":" + field("nc") + ":" + field("cnonce") + ":auth:" + ha2);
    return SameSecret(field("response"), expected);
}
