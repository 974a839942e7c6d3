/*
 * Formats found cameras as plain lines or as a JSON array put together by hand. Both functions
 * return the whole text and print nothing, and both keep the order of the cameras given. The
 * helpers turn bytes, texts and flags into JSON values.
 */
#include "FoundCamera.h"

#include "CameraText.h"

#include <cstdio>

namespace {

template <std::size_t N> std::string HexText(const std::array<std::uint8_t, N>& bytes)
{
    std::string text;
    // Two digits and the closing NUL. Small values keep their leading zero, so the bytes 0x0a 0xff
    // give "0aff" and the length is always twice the byte count.
    char byte[3];
    for (const std::uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        text += byte;
    }
    return text;
}

// Every value put in quotes here is digits, dots, colons or hex, or a card name, which the
// system limits to printable characters other than white space, "/" and ":"; only a quote or
// a backslash in a card name needs escaping.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // A card named a"b comes out as "a\"b", so the quote doesn't end the string early.
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// JSON wants these words without quotes; std::to_string would write 1 or 0.
const char* Boolean(bool value)
{
    return value ? "true" : "false";
}

} // namespace

std::string TextLines(const std::vector<FoundCamera>& cameras)
{
    std::string text;
    for (const FoundCamera& c : cameras) {
        text += CameraRowText(c.ip, c.httpPort) + " " + MacText(c.mac) + " " +
                DottedText(c.netmask) + " " + DottedText(c.gateway) + " " +
                std::to_string(c.secondPort) + " " + c.interfaceName + "\n";
    }
    return text;
}

std::string JsonArray(const std::vector<FoundCamera>& cameras)
{
    // Keeps the empty array on one line; otherwise each bracket has its own.
    if (cameras.empty()) {
        return "[]\n";
    }
    std::string json = "[\n";
    // JSON allows no comma after the last element, so the index decides: two cameras give one
    // comma.
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const FoundCamera& c = cameras[i];
        json += "  {\"row\": " + Quoted(CameraRowText(c.ip, c.httpPort)) +
                ", \"ip\": " + Quoted(DottedText(c.ip)) +
                ", \"netmask\": " + Quoted(DottedText(c.netmask)) +
                ", \"gateway\": " + Quoted(DottedText(c.gateway)) +
                ", \"mac\": " + Quoted(MacText(c.mac)) +
                ", \"httpPort\": " + std::to_string(c.httpPort) +
                ", \"secondPort\": " + std::to_string(c.secondPort) +
                ", \"hasFlagByte\": " + Boolean(c.hasFlagByte) +
                ", \"flagByte\": " + Boolean(c.flagByte) + ", \"tag\": " + Quoted(HexText(c.tag)) +
                ", \"extra\": " + Quoted(HexText(c.extra)) +
                ", \"interface\": " + Quoted(c.interfaceName) +
                ", \"sameSubnet\": " + Boolean(c.sameSubnet) + "}" +
                (i + 1 < cameras.size() ? ",\n" : "\n");
    }
    return json + "]\n";
}
