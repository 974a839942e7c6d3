/*
 * Formats camera addresses, with DeviceBaseUrl built on CameraRowText so that row and link agree.
 */
#include "CameraText.h"

#include <cstdio>

std::string DottedText(const std::array<std::uint8_t, 4>& address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return text;
}

std::string CameraRowText(const std::array<std::uint8_t, 4>& ip, std::int32_t httpPort)
{
    if (httpPort == 0 || httpPort == 80) {
        return DottedText(ip);
    }
    return DottedText(ip) + ":" + std::to_string(httpPort);
}

std::string DeviceBaseUrl(const std::array<std::uint8_t, 4>& ip, std::int32_t httpPort)
{
    return "http://" + CameraRowText(ip, httpPort);
}

std::string MacText(const std::array<std::uint8_t, 6>& mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}
