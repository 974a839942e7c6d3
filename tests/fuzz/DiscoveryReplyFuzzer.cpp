#include "DiscoveryDatagram.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool SameBytes(const auto& field, const std::uint8_t* data, std::size_t offset)
{
    return std::equal(field.begin(), field.end(), data + offset);
}

// What every decoded reply must satisfy, whatever its bytes.
bool Consistent(const DecodedReply& reply, const std::uint8_t* data, std::size_t size)
{
    constexpr std::int32_t largestPort = 99999;
    const bool portsRead = size >= static_cast<std::size_t>(kPortFieldsReplyLength);
    return SameBytes(kReplyMagic, data, 0) && SameBytes(reply.ip, data, 11) &&
           SameBytes(reply.mac, data, 15) && SameBytes(reply.gateway, data, 28) &&
           reply.hasFlagByte == (size >= static_cast<std::size_t>(kFlagByteReplyLength)) &&
           (portsRead || (reply.httpPort == 0 && reply.secondPort == 0)) &&
           std::abs(reply.httpPort) <= largestPort && std::abs(reply.secondPort) <= largestPort;
}

} // namespace

// Models the receive: the datagram lands in a zeroed area, cut to its size, while the receive
// reports the datagram's true length, so over-long datagrams reach the decoder too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReceiveArea area{};
    std::copy_n(data, std::min(size, area.size()), area.begin());
    const auto reply = DecodeReply(area, static_cast<long>(size));

    const bool acceptable = size >= static_cast<std::size_t>(kMinimumReplyLength) &&
                            size <= area.size() && SameBytes(kReplyMagic, data, 0);
    if (reply.has_value() != acceptable || (reply && !Consistent(*reply, data, size))) {
        std::abort();
    }
    return 0;
}
