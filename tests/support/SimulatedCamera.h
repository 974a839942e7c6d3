#pragma once

#include "CameraList.h"
#include "ReplyBytes.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

// A camera as the finder shows it; the rest of its reply keeps the defaults of ReplyFields.
struct SimulatedCamera
{
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 6> mac{};
    int httpPort = 80;
    std::array<std::uint8_t, 4> netmask{255, 255, 255, 0};
    std::array<std::uint8_t, 4> gateway{192, 0, 2, 1};
};

// The length of a reply as cameras send it.
inline constexpr long kReplyLength = 64;

inline ReplyFields FieldsOf(const SimulatedCamera& camera)
{
    ReplyFields fields;
    fields.ip = camera.ip;
    fields.mac = camera.mac;
    fields.netmask = camera.netmask;
    fields.gateway = camera.gateway;
    char port[6];
    std::snprintf(port, sizeof port, "%05d", camera.httpPort);
    fields.httpPortText = port;
    return fields;
}

inline std::vector<std::uint8_t> ReplyDatagram(const SimulatedCamera& camera)
{
    return ReplyDatagram(FieldsOf(camera), kReplyLength);
}

// The reply of `camera` in a zero-filled receive area.
inline ReceiveArea ReplyArea(const SimulatedCamera& camera)
{
    return AreaOf(ReplyDatagram(camera));
}

// Stores the reply as the receive thread would, from a thread of its own.
inline void StoreFromReceiveThread(const SimulatedCamera& camera, void* context)
{
    const ReceiveArea area = ReplyArea(camera);
    std::thread receiver([&] { StoreReply(area, kReplyLength, context); });
    receiver.join();
}
