#include "CamsimOptions.h"

#include <arpa/inet.h>
#include <charconv>
#include <optional>
#include <sstream>

const char* const CamsimUsage =
    R"(Usage: ombrin-camsim [options]
Simulates cameras that answer every discovery probe heard on UDP with one reply each.

Cameras (at least one):
  --camera MAC,IP[,NETMASK[,GATEWAY[,HTTPPORT[,SECONDPORT]]]]
                          one camera, e.g. 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,80
                          (defaults: netmask 255.255.255.0, gateway IP with last octet 1,
                          HTTP port 80, second port 0); repeatable
  --count N               N more cameras with generated MACs 02:00:00:xx:xx:xx and addresses
                          counting up from --first-address
  --first-address IP      first generated address (default 192.0.2.10)

Replies:
  --reply-length N        bytes per reply, 33 to 100 (default 100)
  --http-port-text TEXT   raw text of the HTTP port field (up to 5 characters)
  --second-port-text TEXT raw text of the second port field (up to 5 characters)
  --flag-byte N           value of byte 63 (default 1)
  --tag HEX               the 4 tag bytes as 8 hex digits (default 00000000)
  --extra HEX             up to 20 extra bytes as hex digits (default all zero)
  --unicast               reply to the probe's sender instead of broadcasting
  --broadcast-address IP  where broadcast replies go (default 255.255.255.255)
  --spread MS             spread each answer's replies evenly over MS milliseconds
  --malformed             before the replies, send datagrams a finder must ignore

Web servers:
  --http                  serve each camera's CGI commands on its address and HTTP port (an
                          HTTP port of 0 binds a free one); prints "http MAC IP:PORT" for each
  --auth basic|digest     ask for credentials (Digest: MD5, qop=auth)
  --auth-user NAME        the user name that --auth accepts
  --auth-password TEXT    the password that --auth accepts (never printed)
  --command-log FILE      write one JSON line per HTTP request to FILE
  --ddns KEY=VALUE        starting DDNS setting of every camera; KEY is Enable (0 or 1), User,
                          Pass, DomainName, Proxy, ProxyUser, ProxyPass or Info; repeatable
  --ddns-crlf             end the GetDDNS reply lines with CR LF instead of LF

Socket:
  --bind IP               listen address (default 0.0.0.0)
  --port N                discovery port, listened on and replied to (default 4000)
  --exit-after N          end after answering N probes (default: run until stopped)
  --ignore-probes N       leave the first N probes heard unanswered, as a lossy link would
  --help                  show this text
)";

namespace {

template <typename T> std::optional<T> Number(const std::string& text, T low, T high)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::array<std::uint8_t, 4>> Ipv4(const std::string& text)
{
    std::array<std::uint8_t, 4> address{};
    if (inet_pton(AF_INET, text.c_str(), address.data()) != 1) {
        return std::nullopt;
    }
    return address;
}

std::optional<std::vector<std::uint8_t>> HexBytes(const std::string& text, std::size_t maxBytes)
{
    if (text.size() % 2 != 0 || text.size() / 2 > maxBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (error != std::errc{} || end != text.data() + i + 2) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

std::optional<std::array<std::uint8_t, 6>> Mac(const std::string& text)
{
    std::array<std::uint8_t, 6> mac{};
    if (text.size() != 17) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i > 0 && text[i * 3 - 1] != ':') {
            return std::nullopt;
        }
        const auto byte = HexBytes(text.substr(i * 3, 2), 1);
        if (!byte) {
            return std::nullopt;
        }
        mac[i] = (*byte)[0];
    }
    return mac;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

std::optional<SimCameraState> Camera(const std::string& text)
{
    const std::vector<std::string> parts = Split(text, ',');
    if (parts.size() < 2 || parts.size() > 6) {
        return std::nullopt;
    }
    SimCameraState camera;
    const auto mac = Mac(parts[0]);
    const auto ip = Ipv4(parts[1]);
    if (!mac || !ip) {
        return std::nullopt;
    }
    camera.mac = *mac;
    camera.ip = *ip;
    camera.gateway = {camera.ip[0], camera.ip[1], camera.ip[2], 1};
    if (parts.size() > 2) {
        const auto netmask = Ipv4(parts[2]);
        if (!netmask) {
            return std::nullopt;
        }
        camera.netmask = *netmask;
    }
    if (parts.size() > 3) {
        const auto gateway = Ipv4(parts[3]);
        if (!gateway) {
            return std::nullopt;
        }
        camera.gateway = *gateway;
    }
    if (parts.size() > 4) {
        const auto port = Number<std::int32_t>(parts[4], 0, 65535);
        if (!port) {
            return std::nullopt;
        }
        camera.httpPort = *port;
    }
    if (parts.size() > 5) {
        const auto port = Number<std::int32_t>(parts[5], 0, 65535);
        if (!port) {
            return std::nullopt;
        }
        camera.secondPort = *port;
    }
    return camera;
}

// Locally administered MACs and consecutive addresses, distinct for every n below 2^24.
std::vector<SimCameraState> Generated(std::uint32_t count, const std::array<std::uint8_t, 4>& first)
{
    std::vector<SimCameraState> cameras;
    const std::uint32_t base = (std::uint32_t{first[0]} << 24) | (std::uint32_t{first[1]} << 16) |
                               (std::uint32_t{first[2]} << 8) | first[3];
    for (std::uint32_t n = 0; n < count; ++n) {
        SimCameraState camera;
        camera.mac = {0x02,
                      0x00,
                      0x00,
                      static_cast<std::uint8_t>(n >> 16),
                      static_cast<std::uint8_t>(n >> 8),
                      static_cast<std::uint8_t>(n)};
        const std::uint32_t ip = base + n;
        camera.ip = {static_cast<std::uint8_t>(ip >> 24), static_cast<std::uint8_t>(ip >> 16),
                     static_cast<std::uint8_t>(ip >> 8), static_cast<std::uint8_t>(ip)};
        camera.gateway = {first[0], first[1], first[2], 1};
        cameras.push_back(camera);
    }
    return cameras;
}

} // namespace

std::string ParseCamsimOptions(const std::vector<std::string>& args, CamsimOptions& options)
{
    std::uint32_t generatedCount = 0;
    std::array<std::uint8_t, 4> firstAddress{192, 0, 2, 10};
    ResponderOptions& responder = options.responder;
    ReplyShape& shape = responder.shape;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            options.help = true;
            return {};
        }
        if (option == "--unicast") {
            responder.unicast = true;
            continue;
        }
        if (option == "--malformed") {
            responder.malformed = true;
            continue;
        }
        if (option == "--http" || option == "--ddns-crlf") {
            (option == "--http" ? options.serveHttp : options.http.ddnsCrlf) = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            return option.rfind("--", 0) == 0 ? option + " needs a value"
                                              : "unexpected argument " + option;
        }
        const std::string& value = args[++i];
        const std::string bad = "bad value for " + option + ": " + value;

        if (option == "--camera") {
            const auto camera = Camera(value);
            if (!camera) {
                return bad;
            }
            options.cameras.push_back(*camera);
        } else if (option == "--count") {
            const auto count = Number<std::uint32_t>(value, 1, 1u << 24);
            if (!count) {
                return bad;
            }
            generatedCount = *count;
        } else if (option == "--first-address") {
            const auto address = Ipv4(value);
            if (!address) {
                return bad;
            }
            firstAddress = *address;
        } else if (option == "--reply-length") {
            const auto length = Number<std::size_t>(value, 33, 100);
            if (!length) {
                return bad;
            }
            shape.length = *length;
        } else if (option == "--http-port-text" || option == "--second-port-text") {
            if (value.size() > 5) {
                return bad;
            }
            (option == "--http-port-text" ? shape.httpPortText : shape.secondPortText) = value;
        } else if (option == "--flag-byte") {
            const auto flag = Number<unsigned>(value, 0, 255);
            if (!flag) {
                return bad;
            }
            shape.flagByte = static_cast<std::uint8_t>(*flag);
        } else if (option == "--tag") {
            const auto tag = HexBytes(value, 4);
            if (!tag || tag->size() != 4) {
                return bad;
            }
            std::copy(tag->begin(), tag->end(), shape.tag.begin());
        } else if (option == "--extra") {
            const auto extra = HexBytes(value, 20);
            if (!extra) {
                return bad;
            }
            shape.extra = *extra;
        } else if (option == "--broadcast-address" || option == "--bind") {
            if (!Ipv4(value)) {
                return bad;
            }
            (option == "--bind" ? responder.bindAddress : responder.broadcastAddress) = value;
        } else if (option == "--spread") {
            const auto spread = Number<long>(value, 0, 3'600'000);
            if (!spread) {
                return bad;
            }
            responder.spread = std::chrono::milliseconds(*spread);
        } else if (option == "--port") {
            const auto port = Number<std::uint16_t>(value, 1, 65535);
            if (!port) {
                return bad;
            }
            responder.port = *port;
        } else if (option == "--ignore-probes") {
            const auto probes = Number<int>(value, 0, 1'000'000);
            if (!probes) {
                return bad;
            }
            responder.ignoreProbes = *probes;
        } else if (option == "--exit-after") {
            const auto probes = Number<int>(value, 1, 1'000'000);
            if (!probes) {
                return bad;
            }
            responder.exitAfterProbes = *probes;
        } else if (IsHttpOption(option)) {
            if (const auto refusal = ApplyHttpOption(option, value, options.http)) {
                return *refusal;
            }
        } else {
            return "unknown option " + option;
        }
    }
    if (const auto refusal = CheckHttpOptions(options.http)) {
        return *refusal;
    }

    const std::vector<SimCameraState> generated = Generated(generatedCount, firstAddress);
    options.cameras.insert(options.cameras.end(), generated.begin(), generated.end());
    if (options.cameras.empty()) {
        return "no cameras: give --camera or --count";
    }
    return {};
}
