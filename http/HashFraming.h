#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// What MD5 and SHA-256 share around their compression functions: the input in 64-byte blocks,
// then its tail with the 0x80 marker, zeros and the length in bits; and the digest written as
// hex. They differ in the byte order of that length and of the digest's words.
enum class ByteOrder
{
    LittleEndian,
    BigEndian,
};

// Hands each 64-byte block of `bytes`, padded as above, to `compress`, and wipes its copies.
void HashBlocks(std::string_view bytes, ByteOrder order,
                const std::function<void(const unsigned char* block)>& compress);

// The words as lower-case hex, the bytes of each in `order`.
std::string HexOfWords(std::span<const std::uint32_t> words, ByteOrder order);
