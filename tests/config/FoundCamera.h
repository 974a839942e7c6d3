#pragma once

#include "CameraExport.h"

#include <cstdint>

// A camera 02:00:00:00:00:0N found at 192.0.2.HOST/24 behind gateway 192.0.2.1, HTTP port 80.
inline ListedCamera FoundCamera(std::uint8_t n, std::uint8_t host)
{
    ListedCamera camera;
    camera.mac = {2, 0, 0, 0, 0, n};
    camera.ip = {192, 0, 2, host};
    camera.netmask = {255, 255, 255, 0};
    camera.gateway = {192, 0, 2, 1};
    camera.httpPort = 80;
    return camera;
}
