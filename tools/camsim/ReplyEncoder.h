#pragma once

#include "SimCamera.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What every reply of the simulator carries beyond the camera's own values.
struct ReplyShape
{
    std::array<std::uint8_t, 4> tag{};
    std::vector<std::uint8_t> extra; // up to 20 bytes, the rest zero
};

// The full 100-byte discovery reply carrying `camera`, its ports in decimal and the flag byte
// set.
std::vector<std::uint8_t> EncodeReply(const SimCameraState& camera, const ReplyShape& shape);
