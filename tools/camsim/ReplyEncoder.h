#pragma once

#include "SimCamera.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How every reply of the simulator is laid out beyond the camera's own values.
struct ReplyShape
{
    std::size_t length = 100; // 33 to 100
    // Raw texts for the two 5-character port fields instead of the camera's ports in decimal;
    // shorter texts are padded with zero bytes.
    std::optional<std::string> httpPortText;
    std::optional<std::string> secondPortText;
    std::uint8_t flagByte = 1;
    std::array<std::uint8_t, 4> tag{};
    std::vector<std::uint8_t> extra; // up to 20 bytes, the rest zero
};

// A discovery reply of `shape.length` bytes carrying `camera`.
std::vector<std::uint8_t> EncodeReply(const SimCameraState& camera, const ReplyShape& shape);
