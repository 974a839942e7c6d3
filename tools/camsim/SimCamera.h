#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// What a simulated camera tells the finder about itself in every discovery reply.
struct SimCameraState
{
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> netmask{255, 255, 255, 0};
    std::array<std::uint8_t, 4> gateway{};
    std::int32_t httpPort = 80;
    std::int32_t secondPort = 0;
};

// One simulated camera. The UDP side reads it for every reply it sends; the HTTP side
// rewrites it (a SetIP moves the camera), so the next reply carries the new values.
class SimCamera
{
public:
    explicit SimCamera(const SimCameraState& initial) : state(initial) {}

    SimCameraState Snapshot() const
    {
        const std::lock_guard guard(mutex);
        return state;
    }

    void SetAddressing(const std::array<std::uint8_t, 4>& ip,
                       const std::array<std::uint8_t, 4>& netmask,
                       const std::array<std::uint8_t, 4>& gateway)
    {
        const std::lock_guard guard(mutex);
        state.ip = ip;
        state.netmask = netmask;
        state.gateway = gateway;
    }

    void SetHttpPort(std::int32_t httpPort)
    {
        const std::lock_guard guard(mutex);
        state.httpPort = httpPort;
    }

private:
    // Guards state: the UDP and HTTP sides run on different threads.
    mutable std::mutex mutex;
    SimCameraState state;
};

// The simulator's cameras; an index into this names a camera on both sides.
using SimCameras = std::vector<std::unique_ptr<SimCamera>>;
