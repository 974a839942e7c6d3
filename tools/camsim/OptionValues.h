#pragma once

#include "SimCamera.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Readers of the simulator's option values; each gives nothing when the text is not one.

// A decimal number from `low` to `high`, the whole text.
template <typename T> std::optional<T> DecimalIn(const std::string& text, T low, T high)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Dotted IPv4 text to four bytes, first octet first.
std::optional<std::array<std::uint8_t, 4>> Ipv4Bytes(const std::string& text);

// Two hex digits per byte, at most `maxBytes` bytes.
std::optional<std::vector<std::uint8_t>> HexBytes(const std::string& text, std::size_t maxBytes);

// MAC,IP[,NETMASK[,GATEWAY[,HTTPPORT[,SECONDPORT]]]]; the gateway defaults to the IP with last
// octet 1.
std::optional<SimCameraState> CameraSpec(const std::string& text);

// `count` cameras with locally administered MACs 02:00:00:xx:xx:xx and consecutive addresses
// from `first`, distinct for every count up to 2^24.
std::vector<SimCameraState> GeneratedCameras(std::uint32_t count,
                                             const std::array<std::uint8_t, 4>& first);
