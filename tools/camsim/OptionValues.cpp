/*
 * Reads option texts into bytes and camera descriptions, and makes up cameras for a given count.
 * The readers return nothing on bad text and leave the error message to their caller. CameraSpec
 * combines the smaller readers, so one unreadable field refuses the whole camera.
 */
#include "OptionValues.h"

#include <arpa/inet.h>
#include <sstream>

namespace {

// Accepts exactly six colon-separated pairs: 6 * 2 digits and 5 colons make 17 characters. The
// fixed length also keeps the indexing below within the text.
std::optional<std::array<std::uint8_t, 6>> MacBytes(const std::string& text)
{
    std::array<std::uint8_t, 6> mac{};
    if (text.size() != 17) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < mac.size(); ++i) {
        // The colon before pair i is at i * 3 - 1, so at 2 for the second pair and 14 for the
        // last.
        if (i > 0 && text[i * 3 - 1] != ':') {
            return std::nullopt;
        }
        const auto byte = HexBytes(text.substr(i * 3, 2), 1);
        if (!byte) {
            return std::nullopt;
        }
        mac[i] = (*byte)[0];
    }
    return mac;
}

// An empty part between two separators is kept, so "MAC,IP,,GATEWAY" has an empty netmask, which
// is refused instead of defaulted.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

} // namespace

std::optional<std::array<std::uint8_t, 4>> Ipv4Bytes(const std::string& text)
{
    std::array<std::uint8_t, 4> address{};
    if (inet_pton(AF_INET, text.c_str(), address.data()) != 1) {
        return std::nullopt;
    }
    return address;
}

// Empty text gives an empty list, not a refusal, so callers that need a certain length must check
// it.
std::optional<std::vector<std::uint8_t>> HexBytes(const std::string& text, std::size_t maxBytes)
{
    if (text.size() % 2 != 0 || text.size() / 2 > maxBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        // The end test catches a pair that is only partly hex: "1g" converts as 1 but stops one
        // character early.
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (error != std::errc{} || end != text.data() + i + 2) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

std::optional<SimCameraState> CameraSpec(const std::string& text)
{
    const std::vector<std::string> parts = Split(text, ',');
    if (parts.size() < 2 || parts.size() > 6) {
        return std::nullopt;
    }
    const auto mac = MacBytes(parts[0]);
    const auto ip = Ipv4Bytes(parts[1]);
    if (!mac || !ip) {
        return std::nullopt;
    }
    SimCameraState camera;
    camera.mac = *mac;
    camera.ip = *ip;
    camera.gateway = {camera.ip[0], camera.ip[1], camera.ip[2], 1};
    // A field that is not given keeps its default; one that is given must read.
    const auto address = [&parts](std::size_t i, std::array<std::uint8_t, 4>& field) {
        const auto parsed = parts.size() > i ? Ipv4Bytes(parts[i]) : field;
        field = parsed.value_or(field);
        return parsed.has_value();
    };
    const auto port = [&parts](std::size_t i, std::int32_t& field) {
        const auto parsed = parts.size() > i ? DecimalIn<std::int32_t>(parts[i], 0, 65535) : field;
        field = parsed.value_or(field);
        return parsed.has_value();
    };
    if (!address(2, camera.netmask) || !address(3, camera.gateway) || !port(4, camera.httpPort) ||
        !port(5, camera.secondPort)) {
        return std::nullopt;
    }
    return camera;
}

std::vector<SimCameraState> GeneratedCameras(std::uint32_t count,
                                             const std::array<std::uint8_t, 4>& first)
{
    std::vector<SimCameraState> cameras;
    const std::uint32_t base = (std::uint32_t{first[0]} << 24) | (std::uint32_t{first[1]} << 16) |
                               (std::uint32_t{first[2]} << 8) | first[3];
    for (std::uint32_t n = 0; n < count; ++n) {
        SimCameraState camera;
        // The low 24 bits of n fill the last three bytes, so n = 258 ends in 00:01:02.
        camera.mac = {0x02,
                      0x00,
                      0x00,
                      static_cast<std::uint8_t>(n >> 16),
                      static_cast<std::uint8_t>(n >> 8),
                      static_cast<std::uint8_t>(n)};
        const std::uint32_t ip = base + n;
        camera.ip = {static_cast<std::uint8_t>(ip >> 24), static_cast<std::uint8_t>(ip >> 16),
                     static_cast<std::uint8_t>(ip >> 8), static_cast<std::uint8_t>(ip)};
        camera.gateway = {first[0], first[1], first[2], 1};
        cameras.push_back(camera);
    }
    return cameras;
}
