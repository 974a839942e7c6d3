#include "DiscoverOutput.h"

#include "CameraText.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The camera cannot answer an address outside its own subnet until the computer is given one
// inside it.
const char* const kOutsideSubnetHint =
    " (outside this card's subnet: ombrin-config apply --reach can reach it)";

template <std::size_t N> std::string HexText(const std::array<std::uint8_t, N>& bytes)
{
    std::string text;
    char byte[3];
    for (const std::uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        text += byte;
    }
    return text;
}

Json CameraObject(const ListedCamera& c)
{
    const bool cardKnown = c.sameSubnet.has_value();
    return Json{{"row", CameraRowText(c.ip, c.httpPort)},
                {"ip", DottedText(c.ip)},
                {"netmask", DottedText(c.netmask)},
                {"gateway", DottedText(c.gateway)},
                {"mac", MacText(c.mac)},
                {"httpPort", c.httpPort},
                {"secondPort", c.secondPort},
                {"hasFlagByte", c.hasFlagByte},
                {"flagByte", c.flagByte},
                {"tag", HexText(c.tag)},
                {"extra", HexText(c.extra)},
                {"interface", cardKnown ? Json(c.interfaceName) : Json()},
                {"sameSubnet", cardKnown ? Json(*c.sameSubnet) : Json()},
                {"addressConflict", c.addressConflict}};
}

// The library writes every key and value; only the layout, one object a line with a space
// after each colon and comma, is set here. Card names are bytes the system gives: one that is
// not UTF-8 is written with U+FFFD where its bad bytes stood, so that the document stays valid.
std::string ObjectLine(const Json& object)
{
    std::string line = "{";
    for (const auto& [key, value] : object.items()) {
        if (line.size() > 1) {
            line += ", ";
        }
        line +=
            Json(key).dump() + ": " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return line + "}";
}

} // namespace

std::string TextLines(const std::vector<ListedCamera>& cameras)
{
    std::string text;
    for (const ListedCamera& c : cameras) {
        text += CameraRowText(c.ip, c.httpPort) + " " + MacText(c.mac) + " " +
                DottedText(c.netmask) + " " + DottedText(c.gateway) + " " +
                std::to_string(c.secondPort) + " " + c.interfaceName +
                (c.sameSubnet == false ? kOutsideSubnetHint : "") + "\n";
    }
    return text;
}

std::string JsonArray(const std::vector<ListedCamera>& cameras)
{
    if (cameras.empty()) {
        return "[]\n";
    }
    std::string json = "[\n";
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        json +=
            "  " + ObjectLine(CameraObject(cameras[i])) + (i + 1 < cameras.size() ? ",\n" : "\n");
    }
    return json + "]\n";
}
