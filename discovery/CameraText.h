#pragma once

#include <array>
#include <cstdint>
#include <string>

// "%d.%d.%d.%d", first octet first.
std::string DottedText(const std::array<std::uint8_t, 4>& address);

// The list row: the dotted address, with ":port" when the port is neither 0 nor 80.
std::string CameraRowText(const std::array<std::uint8_t, 4>& ip, std::int32_t httpPort);

// "http://" followed by the row text.
std::string DeviceBaseUrl(const std::array<std::uint8_t, 4>& ip, std::int32_t httpPort);

// "%02x:%02x:%02x:%02x:%02x:%02x".
std::string MacText(const std::array<std::uint8_t, 6>& mac);
