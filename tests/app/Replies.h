#pragma once

#include "CameraList.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

// A camera as a reply datagram describes it.
struct SimulatedCamera
{
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 6> mac{};
    int httpPort = 80;
    std::array<std::uint8_t, 4> netmask{255, 255, 255, 0};
    std::array<std::uint8_t, 4> gateway{192, 0, 2, 1};
};

// The 64-byte reply of `camera`, in a zero-filled 100-byte receive area.
inline std::array<std::uint8_t, 100> ReplyArea(const SimulatedCamera& camera)
{
    std::array<std::uint8_t, 100> area{};
    std::memcpy(area.data(), "IPCNIS", 6);
    std::memcpy(area.data() + 11, camera.ip.data(), 4);
    std::memcpy(area.data() + 15, camera.mac.data(), 6);
    std::memcpy(area.data() + 21, camera.netmask.data(), 4);
    std::memcpy(area.data() + 28, camera.gateway.data(), 4);
    char port[6];
    std::snprintf(port, sizeof port, "%05d", camera.httpPort);
    std::memcpy(area.data() + 53, port, 5);
    std::memcpy(area.data() + 58, "00000", 5);
    area[63] = 1;
    return area;
}

inline constexpr long kReplyLength = 64;

inline QByteArray ReplyDatagram(const SimulatedCamera& camera)
{
    const auto area = ReplyArea(camera);
    return QByteArray(reinterpret_cast<const char*>(area.data()), kReplyLength);
}

// Stores the reply as the receive thread would, from a thread of its own.
inline void StoreFromReceiveThread(const SimulatedCamera& camera, void* context)
{
    const auto area = ReplyArea(camera);
    std::thread receiver([&] { StoreReply(area, kReplyLength, context); });
    receiver.join();
}
