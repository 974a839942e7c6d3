#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The two datagrams of the discovery exchange on UDP port 4000, as pure values.

// Replies longer than this are discarded whole; shorter ones are read into a zero-filled area of
// this size, so fields beyond the end of a short reply decode from zero bytes.
inline constexpr std::size_t kReceiveAreaSize = 100;

// A reply must carry at least the addressing fields (up to the gateway) to be accepted.
inline constexpr long kMinimumReplyLength = 33;
// The two port fields are read only when the reply reaches their end.
inline constexpr long kPortFieldsReplyLength = 63;
// The flag byte is read only when the reply reaches it.
inline constexpr long kFlagByteReplyLength = 64;

using ReceiveArea = std::array<std::uint8_t, kReceiveAreaSize>;

// "IPENIS" followed by 0x02, nothing else.
inline constexpr std::array<std::uint8_t, 7> DiscoveryProbe = {0x49, 0x50, 0x45, 0x4E,
                                                               0x49, 0x53, 0x02};

// "IPCNIS": the first six bytes of every reply.
inline constexpr std::array<std::uint8_t, 6> kReplyMagic = {0x49, 0x50, 0x43, 0x4E, 0x49, 0x53};

// The values one accepted reply hands to the camera list.
struct DecodedReply
{
    std::array<std::uint8_t, 4> tag{};
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> netmask{};
    std::array<std::uint8_t, 4> gateway{};
    std::array<std::uint8_t, 20> extra{};
    std::int32_t httpPort = 0;
    std::int32_t secondPort = 0;
    bool hasFlagByte = false;
    bool flagByte = false;

    friend bool operator==(const DecodedReply&, const DecodedReply&) = default;
};

// A 5-character decimal port field, converted the way atoi converts it: leading white space,
// one optional sign, digits up to the first non-digit; the text ends early at a zero byte.
std::int32_t DecodePortField(const std::array<std::uint8_t, 5>& field);

// Applies the acceptance tests to a received datagram and decodes it. `receiveArea` is the
// zero-filled area the datagram was received into; `received` is what the receive reported:
// negative for a failed receive or a datagram longer than the area. Returns nothing when the
// datagram is too short or its magic does not match.
std::optional<DecodedReply> DecodeReply(const ReceiveArea& receiveArea, long received);
