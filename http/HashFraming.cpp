/*
 * Cuts a message into padded 64-byte blocks for a hash's compress step, and writes the resulting
 * words as hex. The byte order is a parameter because MD5 is little-endian and SHA-256 big-endian.
 */
#include "HashFraming.h"

#include "Secrets.h"

#include <array>
#include <cstring>

namespace {

// Byte `index` (0 for the first written) of `value` written in `size` bytes in `order`.
unsigned char ByteOf(std::uint64_t value, int index, int size, ByteOrder order)
{
    // For index 0 of 0x01020304 in 4 bytes, little-endian shifts by 0 and gives 04, big-endian by
    // 24 bits and gives 01.
    const int shift = order == ByteOrder::LittleEndian ? index : size - 1 - index;
    return static_cast<unsigned char>(value >> (8 * shift));
}

} // namespace

void HashBlocks(std::string_view bytes, ByteOrder order,
                const std::function<void(const unsigned char* block)>& compress)
{
    std::array<unsigned char, 64> block{};
    const std::size_t whole = bytes.size() / block.size() * block.size();
    for (std::size_t at = 0; at < whole; at += block.size()) {
        std::memcpy(block.data(), bytes.data() + at, block.size());
        compress(block.data());
    }
    const std::size_t tail = bytes.size() - whole;
    block.fill(0);
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (tail > 0) {
        std::memcpy(block.data(), bytes.data() + whole, tail);
    }
    block[tail] = 0x80;
    // The length needs bytes 56 to 63: a tail of 55 still fits with its marker, one of 56 takes
    // another block.
    if (tail >= 56) {
        compress(block.data());
        block.fill(0);
    }
    const std::uint64_t bits = std::uint64_t{bytes.size()} * 8;
    for (int i = 0; i < 8; ++i) {
        block[56 + i] = ByteOf(bits, i, 8, order);
    }
    compress(block.data());
    // The block still holds the end of the input, which may be a password.
    WipeBytes(block.data(), block.size());
}

std::string HexOfWords(std::span<const std::uint32_t> words, ByteOrder order)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(words.size() * 8);
    for (std::uint32_t word : words) {
        for (int i = 0; i < 4; ++i) {
            const unsigned char byte = ByteOf(word, i, 4, order);
            hex += kHexDigits[byte >> 4];
            hex += kHexDigits[byte & 0xf];
        }
    }
    return hex;
}
