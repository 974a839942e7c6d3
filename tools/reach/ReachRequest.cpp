/*
 * Turns the command line into a ReachRequest, or into a refusal with an exit code and a message.
 * The command word fixes how many arguments must follow; then the card, the camera address, the
 * netmask and the MAC are checked in that order, and the first fault found decides the code. The
 * two text parsers are strict, and they also serve to read stored records, so a change to what
 * they accept reaches beyond the command line.
 */
#include "ReachRequest.h"

#include "CameraText.h"

#include <cctype>

namespace {

// Linux limits a card's name to 15 bytes; '/', ':' and white space never occur in one, so the
// name can also name a record file.
constexpr std::size_t kMaxCardName = 15;

bool IsCardName(const std::string& name)
{
    // "." and ".." would have a special meaning as parts of a path, so they are refused although
    // each of their characters is allowed.
    if (name.empty() || name.size() > kMaxCardName || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        // The cast matters: the character tests are undefined for a negative char, which a byte
        // above 127 may be.
        if (c == '/' || c == ':' || std::isspace(static_cast<unsigned char>(c)) ||
            std::iscntrl(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Not "this network" (0/8), loopback (127/8), multicast (224/4) or reserved (240/4, which holds
// the limited broadcast address).
bool IsUnicast(const Ipv4Address& address)
{
    return address[0] != 0 && address[0] != 127 && address[0] < 224;
}

// Has the parser's own return type, so a check can set the refusal and leave in one statement.
std::optional<ReachRequest> Refuse(ReachRefusal& refusal, ReachExit exit, std::string message)
{
    refusal = {exit, std::move(message)};
    return std::nullopt;
}

} // namespace

// Walks the text once with `at`, taking up to three digits for each octet. "10.0.0.1234" reads 123
// as its last octet and then fails because a character is left over.
std::optional<Ipv4Address> ParseDottedAddress(const std::string& text)
{
    Ipv4Address address{};
    std::size_t at = 0;
    for (std::size_t octet = 0; octet < address.size(); ++octet) {
        if (octet > 0) {
            if (at >= text.size() || text[at] != '.') {
                return std::nullopt;
            }
            ++at;
        }
        const std::size_t start = at;
        unsigned value = 0;
        while (at < text.size() && at - start < 3 &&
               std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
            ++at;
        }
        const std::size_t digits = at - start;
        // A leading zero is refused because some programs read such an octet as octal: "010" could
        // mean 10 or 8. A lone "0" is allowed.
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) {
            return std::nullopt;
        }
        address[octet] = static_cast<std::uint8_t>(value);
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    return address;
}

std::optional<MacAddress> ParseMac(const std::string& text)
{
    constexpr std::size_t kMacTextLength = 17;
    if (text.size() != kMacTextLength) {
        return std::nullopt;
    }
    MacAddress mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const std::size_t at = i * 3;
        // Pair i starts at 3 * i, so the last starts at 15 and ends at 16, the last index of 17
        // characters. The length check above keeps these reads in range, and the digit checks mean
        // that stoul cannot throw.
        if ((i > 0 && text[at - 1] != ':') ||
            !std::isxdigit(static_cast<unsigned char>(text[at])) ||
            !std::isxdigit(static_cast<unsigned char>(text[at + 1]))) {
            return std::nullopt;
        }
        mac[i] = static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
    }
    return mac;
}

std::optional<ReachRequest> ParseReachRequest(const std::vector<std::string>& arguments,
                                              ReachRefusal& refusal)
{
    // Help counts only when it stands alone; with anything after it, "--help" is refused as an
    // unknown command.
    if (arguments.size() == 1 && arguments[0] == "--help") {
        return ReachRequest{};
    }
    ReachRequest request;
    std::size_t count = 0;
    if (!arguments.empty() && arguments[0] == "add") {
        request.command = ReachRequest::Command::Add;
        // The count includes the command word itself, which is why the message below takes one
        // off: add needs 5 words and reports 4 arguments.
        count = 5;
    } else if (!arguments.empty() && arguments[0] == "pin") {
        request.command = ReachRequest::Command::Pin;
        count = 4;
    } else if (!arguments.empty() && arguments[0] == "remove") {
        request.command = ReachRequest::Command::Remove;
        count = 3;
    } else if (!arguments.empty() && arguments[0] == "renew") {
        request.command = ReachRequest::Command::Renew;
        count = 3;
    } else {
        return Refuse(refusal, ReachExit::Usage,
                      arguments.empty() ? "no command"
                                        : "unknown command " + EchoText(arguments[0]));
    }
    if (arguments.size() != count) {
        return Refuse(refusal, ReachExit::Usage,
                      arguments[0] + " takes " + std::to_string(count - 1) + " arguments");
    }

    request.card = arguments[1];
    if (!IsCardName(request.card)) {
        return Refuse(refusal, ReachExit::BadCard,
                      "not a network card's name: " + EchoText(request.card));
    }
    const std::optional<Ipv4Address> camera = ParseDottedAddress(arguments[2]);
    if (!camera) {
        return Refuse(refusal, ReachExit::BadCameraAddress,
                      "not an IPv4 address: " + EchoText(arguments[2]));
    }
    if (!IsUnicast(*camera)) {
        return Refuse(refusal, ReachExit::BadCameraAddress,
                      "not a unicast address: " + EchoText(arguments[2]));
    }
    request.camera = *camera;
    // Remove and renew name only the card and the camera, so the netmask and MAC stay all zero and
    // must not be used for them.
    if (request.command == ReachRequest::Command::Remove ||
        request.command == ReachRequest::Command::Renew) {
        return request;
    }

    // The MAC follows the camera address for pin, but the netmask comes between them for add.
    std::size_t macArgument = 3;
    if (request.command == ReachRequest::Command::Add) {
        const std::optional<Ipv4Address> netmask = ParseDottedAddress(arguments[3]);
        if (!netmask) {
            return Refuse(refusal, ReachExit::BadNetmask,
                          "not a contiguous netmask from /8 to /30: " + EchoText(arguments[3]));
        }
        // The check returns a refusal when something is wrong and nothing when all is well, the
        // reverse of the parsers here.
        if (auto refused = CheckCameraNetmask(*camera, *netmask)) {
            refusal = std::move(*refused);
            return std::nullopt;
        }
        request.netmask = *netmask;
        macArgument = 4;
    }
    const std::optional<MacAddress> mac = ParseMac(arguments[macArgument]);
    if (!mac) {
        return Refuse(refusal, ReachExit::BadMac,
                      "not a MAC address: " + EchoText(arguments[macArgument]));
    }
    if (auto refused = CheckMacForm(*mac)) {
        refusal = std::move(*refused);
        return std::nullopt;
    }
    request.mac = *mac;
    return request;
}
