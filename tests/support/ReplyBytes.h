#pragma once

#include "DiscoveryDatagram.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A reply datagram built field by field at the documented offsets, independently of the
// decoder under test.
struct ReplyFields
{
    std::uint8_t byte6 = 0x01;
    std::array<std::uint8_t, 4> tag{0x01, 0x02, 0x03, 0x04};
    std::array<std::uint8_t, 4> ip{192, 0, 2, 10};
    std::array<std::uint8_t, 6> mac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::array<std::uint8_t, 4> netmask{255, 255, 255, 0};
    std::array<std::uint8_t, 4> gateway{192, 0, 2, 1};
    std::array<std::uint8_t, 20> extra{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
                                       0x6a, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f, 0x70, 0x71, 0x72, 0x73};
    std::string httpPortText = "08080";
    std::string secondPortText = "00554";
    std::uint8_t flag = 1;
};

// The first `length` bytes of the reply; bytes beyond 64 and the unexamined gaps are filled
// with a non-zero pattern so that a decoder reading them shows.
inline std::vector<std::uint8_t> ReplyDatagram(const ReplyFields& f, std::size_t length = 100)
{
    std::vector<std::uint8_t> d(std::max<std::size_t>(length, 100), 0xCC);
    const auto put = [&d](std::size_t offset, const auto& bytes) {
        std::copy(bytes.begin(), bytes.end(), d.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, std::string("IPCNIS"));
    d[6] = f.byte6;
    put(7, f.tag);
    put(11, f.ip);
    put(15, f.mac);
    put(21, f.netmask);
    put(28, f.gateway);
    put(33, f.extra);
    const auto portField = [](const std::string& text) {
        std::array<std::uint8_t, 5> field{};
        std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 5), field.begin());
        return field;
    };
    put(53, portField(f.httpPortText));
    put(58, portField(f.secondPortText));
    d[63] = f.flag;
    d.resize(length);
    return d;
}

// The zero-filled receive area after receiving `datagram` (cut to the area, as a receive does).
inline ReceiveArea AreaOf(const std::vector<std::uint8_t>& datagram)
{
    ReceiveArea area{};
    std::copy_n(datagram.begin(), std::min(datagram.size(), area.size()), area.begin());
    return area;
}
