#include "DiscoveryDatagram.h"

#include <algorithm>

namespace {

// Reply field offsets.
constexpr std::size_t kTagOffset = 7;
constexpr std::size_t kIpOffset = 11;
constexpr std::size_t kMacOffset = 15;
constexpr std::size_t kNetmaskOffset = 21;
constexpr std::size_t kGatewayOffset = 28;
constexpr std::size_t kExtraOffset = 33;
constexpr std::size_t kHttpPortOffset = 53;
constexpr std::size_t kSecondPortOffset = 58;
constexpr std::size_t kFlagByteOffset = 63;

template <std::size_t Width>
std::array<std::uint8_t, Width> Field(const ReceiveArea& area, std::size_t offset)
{
    std::array<std::uint8_t, Width> field{};
    std::copy_n(area.begin() + static_cast<std::ptrdiff_t>(offset), Width, field.begin());
    return field;
}

bool IsSpace(std::uint8_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::int32_t DecodePortField(const std::array<std::uint8_t, 5>& field)
{
    // Reading stops at a zero byte as at the end of the field, so the end is the first zero.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    auto it = std::find_if_not(field.begin(), end, IsSpace);

    bool negative = false;
    if (it != end && (*it == '+' || *it == '-')) {
        negative = *it == '-';
        ++it;
    }
    // At most five digits, so the value always fits.
    std::int32_t value = 0;
    for (; it != end && IsDigit(*it); ++it) {
        value = value * 10 + (*it - '0');
    }
    return negative ? -value : value;
}

std::optional<DecodedReply> DecodeReply(const ReceiveArea& receiveArea, long received)
{
    // A negative result (failed or oversized receive) counts as too short.
    if (received < kMinimumReplyLength) {
        return std::nullopt;
    }
    // Longer than the area: discarded whole, never decoded from its first bytes.
    if (received > static_cast<long>(kReceiveAreaSize)) {
        return std::nullopt;
    }
    if (!std::equal(kReplyMagic.begin(), kReplyMagic.end(), receiveArea.begin())) {
        return std::nullopt;
    }

    DecodedReply reply;
    reply.tag = Field<4>(receiveArea, kTagOffset);
    reply.ip = Field<4>(receiveArea, kIpOffset);
    reply.mac = Field<6>(receiveArea, kMacOffset);
    reply.netmask = Field<4>(receiveArea, kNetmaskOffset);
    reply.gateway = Field<4>(receiveArea, kGatewayOffset);
    reply.extra = Field<20>(receiveArea, kExtraOffset);
    if (received >= kPortFieldsReplyLength) {
        reply.httpPort = DecodePortField(Field<5>(receiveArea, kHttpPortOffset));
        reply.secondPort = DecodePortField(Field<5>(receiveArea, kSecondPortOffset));
    }
    reply.hasFlagByte = received >= kFlagByteReplyLength;
    reply.flagByte = reply.hasFlagByte && receiveArea[kFlagByteOffset] == 1;
    return reply;
}
