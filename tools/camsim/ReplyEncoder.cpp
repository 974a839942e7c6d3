/*
 * Builds the fixed 100-byte discovery reply for one camera by writing each value at its set offset
 * into a buffer that starts zeroed.
 */
#include "ReplyEncoder.h"

#include <algorithm>
#include <cstdio>

namespace {

// Zero-padded to five digits, without a terminator: port 80 becomes the characters 00080.
std::array<std::uint8_t, 5> PortField(std::int32_t port)
{
    std::array<std::uint8_t, 5> field{};
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(port));
    std::copy_n(digits, field.size(), field.begin());
    return field;
}

} // namespace

std::vector<std::uint8_t> EncodeReply(const SimCameraState& camera, const ReplyShape& shape)
{
    std::vector<std::uint8_t> reply(100, 0);
    const auto put = [&reply](std::size_t offset, const auto& bytes) {
        std::copy(bytes.begin(), bytes.end(), reply.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, std::string("IPCNIS"));
    reply[6] = 0x01;
    put(7, shape.tag);
    put(11, camera.ip);
    put(15, camera.mac);
    put(21, camera.netmask);
    put(28, camera.gateway);
    // At most 20 bytes fit from offset 33 before the port field at 53.
    std::copy_n(shape.extra.begin(), std::min<std::size_t>(shape.extra.size(), 20),
                reply.begin() + 33);
    put(53, PortField(camera.httpPort));
    put(58, PortField(camera.secondPort));
    reply[63] = 1;
    return reply;
}
