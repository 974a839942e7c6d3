/*
 * Turns the command line into a CamsimOptions and prints the matching help text, both from the
 * single table kOptions. The parser looks up each argument in the table and calls that row's apply
 * function, which writes straight into the caller's options or into a small Reading scratch area.
 * Checks that need the whole command line, and the building of generated cameras, wait until the
 * loop has ended. The usage text walks the same rows in order, so a new row is parsed and
 * documented at once.
 */
#include "CamsimOptions.h"

#include "OptionValues.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// What the options write to while the command line is read. Generated cameras are added after
// the last option, so that --first-address may follow --count.
struct Reading
{
    // Refers to the caller's object, so values applied before a later refusal remain in it.
    CamsimOptions& options;
    std::uint32_t generatedCount = 0;
    std::array<std::uint8_t, 4> firstAddress{192, 0, 2, 10};
};

// Nothing when the value was applied; otherwise what is wrong with it, where an empty text
// stands for the plain "bad value" message.
using Refusal = std::optional<std::string>;
const Refusal kBadValue = std::string();

// Gives a refusal without a message of its own, so the parser words it from the option, as in "bad
// value for --port: 0".
Refusal Applied(bool ok)
{
    return ok ? std::nullopt : kBadValue;
}

// Both bounds are inclusive. On a refusal the field is assigned its own old value, so a default
// survives: with --port 70000 the port is unchanged and the refusal is returned.
template <typename T> Refusal SetDecimal(const std::string& text, T low, T high, T& field)
{
    const auto value = DecimalIn<T>(text, low, high);
    field = value.value_or(field);
    return Applied(value.has_value());
}

// One option, for the parser and the help alike. Whether argument is empty decides if the parser
// consumes the next word. The apply functions capture nothing, which lets them convert to a plain
// function pointer, so state that outlives one call has to go through Reading.
struct OptionRow
{
    std::string_view section;  // heading in --help
    std::string_view name;     // "--name"
    std::string_view argument; // what the value is called in --help; empty for a switch
    std::string_view help;     // lines after the first are continuation lines
    // Applies the value (empty for a switch).
    Refusal (*apply)(Reading& reading, const std::string& value);
};

// Rows of one section must stay next to each other, because CamsimUsage prints a heading whenever
// the section differs from the row before. Names must be unique, since the lookup stops at the
// first match.
const OptionRow kOptions[] = {
    {"Cameras (at least one)", "--camera", "MAC,IP[,NETMASK[,GATEWAY[,HTTPPORT[,SECONDPORT]]]]",
     "one camera, e.g. 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,80\n"
     "(defaults: netmask 255.255.255.0, gateway IP with last octet 1,\n"
     "HTTP port 80, second port 0); repeatable",
     [](Reading& r, const std::string& value) {
         // Each use appends, so the cameras keep their command line order, whereas a repeated
         // --count replaces the earlier number.
         const auto camera = CameraSpec(value);
         if (camera) {
             r.options.cameras.push_back(*camera);
         }
         return Applied(camera.has_value());
     }},
    {"Cameras (at least one)", "--count", "N",
     "N more cameras with generated MACs 02:00:00:xx:xx:xx and addresses\n"
     "counting up from --first-address",
     [](Reading& r, const std::string& value) {
         // The upper bound, 16777216, is as many values as the three counting bytes of a generated
         // MAC can hold. A larger count would repeat MACs.
         return SetDecimal<std::uint32_t>(value, 1, 1u << 24, r.generatedCount);
     }},
    {"Cameras (at least one)", "--first-address", "IP",
     "first generated address (default 192.0.2.10)",
     [](Reading& r, const std::string& value) {
         // Only remembered here; the addresses are worked out after the last option.
         const auto address = Ipv4Bytes(value);
         r.firstAddress = address.value_or(r.firstAddress);
         return Applied(address.has_value());
     }},

    {"Discovery", "--bind", "IP", "listen address (default 0.0.0.0)",
     [](Reading& r, const std::string& value) {
         // The text itself is stored, not the parsed bytes, because the responder converts it
         // again when it opens its socket. The check here refuses a bad address while the command
         // line is still being read.
         const bool ok = Ipv4Bytes(value).has_value();
         if (ok) {
             r.options.responder.bindAddress = value;
         }
         return Applied(ok);
     }},
    {"Discovery", "--port", "N", "discovery port, listened on and replied to (default 4000)",
     [](Reading& r, const std::string& value) {
         return SetDecimal<std::uint16_t>(value, 1, 65535, r.options.responder.port);
     }},
    {"Discovery", "--unicast", "", "reply to the probe's sender instead of broadcasting",
     [](Reading& r, const std::string&) {
         r.options.responder.unicast = true;
         return Applied(true);
     }},
    {"Discovery", "--exit-after", "N", "end after answering N probes (default: run until stopped)",
     [](Reading& r, const std::string& value) {
         // Zero is refused because the responder takes 0 to mean that it runs without a limit.
         return SetDecimal<int>(value, 1, 1'000'000, r.options.responder.exitAfterProbes);
     }},
    {"Discovery", "--ignore-probes", "N",
     "leave the first N probes heard unanswered, as a lossy link would",
     [](Reading& r, const std::string& value) {
         // Zero is allowed here, and the responder then leaves no probe unanswered.
         return SetDecimal<int>(value, 0, 1'000'000, r.options.responder.ignoreProbes);
     }},
    {"Discovery", "--announce-every", "MS",
     "announce every camera again every MS milliseconds, unasked, as other\n"
     "finders' probes make real cameras do (broadcast; with --unicast, to\n"
     "the last prober)",
     [](Reading& r, const std::string& value) {
         // At least 1, since the responder treats 0 as no announcements at all. The upper bound is
         // one hour.
         return SetDecimal<int>(value, 1, 3'600'000, r.options.responder.announceEveryMs);
     }},
    {"Discovery", "--probe-delay", "MS",
     "answer each probe MS milliseconds after it was heard, as a slow camera\n"
     "does (default 0)",
     [](Reading& r, const std::string& value) {
         // The responder sleeps for this long inside its receive loop, so probes arriving
         // meanwhile are read only after the current one has been answered.
         return SetDecimal<int>(value, 0, 600'000, r.options.responder.probeDelayMs);
     }},
    {"Discovery", "--tag", "HEX",
     "the 4 tag bytes of every reply as 8 hex digits (default 00000000)",
     [](Reading& r, const std::string& value) {
         // HexBytes sets only an upper limit, so the exact length is tested as well: "0102" reads
         // as two bytes and is refused. The copy then fills the tag with exactly four bytes.
         const auto tag = HexBytes(value, 4);
         const bool ok = tag && tag->size() == 4;
         if (ok) {
             std::ranges::copy(*tag, r.options.responder.shape.tag.begin());
         }
         return Applied(ok);
     }},
    {"Discovery", "--extra", "HEX",
     "up to 20 extra bytes of every reply as hex digits (default all zero)",
     [](Reading& r, const std::string& value) {
         // Unlike the tag, fewer bytes than the limit are accepted: "0a0b" gives two. Text that is
         // not hex leaves the earlier bytes in place.
         const auto extra = HexBytes(value, 20);
         r.options.responder.shape.extra = extra.value_or(r.options.responder.shape.extra);
         return Applied(extra.has_value());
     }},
    {"Discovery", "--malformed", "", "before the replies, send datagrams a finder must ignore",
     [](Reading& r, const std::string&) {
         r.options.responder.malformed = true;
         return Applied(true);
     }},

    {"Web servers", "--http", "",
     "serve each camera's CGI commands on its address and HTTP port (an\n"
     "HTTP port of 0 binds a free one)",
     [](Reading& r, const std::string&) {
         r.options.serveHttp = true;
         return Applied(true);
     }},
    {"Web servers", "--auth", "basic|digest", "ask for credentials (Digest: MD5, qop=auth)",
     [](Reading& r, const std::string& value) {
         // The refusal is passed on as it comes, so any message in it reaches the user in place of
         // the plain "bad value" one.
         return ApplyAuthScheme(value, r.options.http.auth);
     }},
    {"Web servers", "--auth-user", "NAME", "the user name that --auth accepts",
     [](Reading& r, const std::string& value) {
         r.options.http.auth.user = value;
         return Applied(true);
     }},
    {"Web servers", "--auth-password", "TEXT",
     "the password that --auth accepts (never printed or logged)",
     [](Reading& r, const std::string& value) {
         r.options.http.auth.password = value;
         return Applied(true);
     }},
    {"Web servers", "--command-log", "FILE", "write one JSON line per HTTP request to FILE",
     [](Reading& r, const std::string& value) {
         // Only the path is kept; CameraWebServers creates the log from it.
         r.options.http.commandLogPath = value;
         return Applied(true);
     }},
    {"Web servers", "--ddns", "KEY=VALUE",
     "starting DDNS setting of every camera; KEY is Enable (0 or 1), User,\n"
     "Pass, DomainName, Proxy, ProxyUser, ProxyPass or Info; repeatable",
     [](Reading& r, const std::string& value) {
         // Every use edits the same settings, which CameraWebServers later copies to each camera.
         return ApplyDdnsSetting(value, r.options.http.ddns);
     }},
    {"Web servers", "--http-delay", "MS",
     "answer every HTTP request MS milliseconds after it arrived, as a slow\n"
     "camera does; the cameras still serve each other meanwhile (default 0)",
     [](Reading& r, const std::string& value) {
         // Read into an int first because the option is stored as a chrono duration. After a
         // refusal delay is still 0 and that is stored, but the parser stops there.
         int delay = 0;
         const Refusal refusal = SetDecimal<int>(value, 0, 600'000, delay);
         r.options.http.answerDelay = std::chrono::milliseconds(delay);
         return refusal;
     }},
    {"Web servers", "--drop-setip", "",
     "carry out each SetIP on wlan0 but close its connection without an\n"
     "answer, as a camera that takes its new address at once does",
     [](Reading& r, const std::string&) {
         r.options.http.dropSetIp = true;
         return Applied(true);
     }},
    {"Web servers", "--move-delay", "MS",
     "carry out each SetIP on wlan0 when it is answered, but move the camera\n"
     "to its new address only MS milliseconds later, as a camera that takes\n"
     "its time to restart its network does (default 0)",
     [](Reading& r, const std::string& value) {
         // Goes through an int for the same reason as --http-delay, with the same limit of ten
         // minutes.
         int delay = 0;
         const Refusal refusal = SetDecimal<int>(value, 0, 600'000, delay);
         r.options.http.moveDelay = std::chrono::milliseconds(delay);
         return refusal;
     }},
    {"Web servers", "--ddns-crlf", "", "end the GetDDNS reply lines with CR LF instead of LF",
     [](Reading& r, const std::string&) {
         r.options.http.ddnsCrlf = true;
         return Applied(true);
     }},

    {"Program", "--help", "", "show this text and exit",
     [](Reading& r, const std::string&) {
         r.options.help = true;
         return Applied(true);
     }},
    {"Program", "--version", "", "show the version and exit",
     [](Reading& r, const std::string&) {
         r.options.version = true;
         return Applied(true);
     }},
};

constexpr std::string_view kSynopsis =
    "Usage: ombrin-camsim [OPTION]... --camera MAC,IP[,...] | --count N\n"
    "Simulate IP cameras for the finder: answer every discovery probe heard on UDP with one\n"
    "reply per camera and, with --http, serve each camera's CGI commands over HTTP.\n"
    "\n"
    "The replies are broadcast, as a camera's are: start the simulator inside a network\n"
    "namespace (see Examples), never on a network that real finders or cameras share.\n";

// The first two statuses agree with RunProbeResponder, which returns 1 when the socket cannot be
// opened and 0 once its loop ends. That loop ends only if --exit-after set a limit.
constexpr std::string_view kClosing =
    "Standard output has one line \"ombrin-camsim: N cameras, listening on IP:PORT\" once the\n"
    "discovery socket is up, one line \"http MAC IP:PORT\" whenever a camera's web server starts\n"
    "listening (at start and after a SetIP), and one line for every datagram heard, every\n"
    "probe answered and every announcement.\n"
    "\n"
    "Exit status:\n"
    "  0  the probes of --exit-after were answered, or --help or --version was given\n"
    "  1  the discovery socket, a camera's web server or the command log could not be set up\n"
    "  2  the command line is wrong\n"
    "\n"
    "Examples:\n"
    "  A LAN of two network namespaces joined by a veth pair: \"cam\" holds the camera\n"
    "  addresses 192.0.2.10 and 192.0.2.11, \"finder\" holds 192.0.2.1 (as root):\n"
    "    $ ip netns add cam; ip netns add finder\n"
    "    $ ip -n finder link add lan0 type veth peer name lan0 netns cam\n"
    "    $ ip -n finder address add 192.0.2.1/24 dev lan0; ip -n finder link set lan0 up\n"
    "    $ ip -n finder route add default dev lan0\n"
    "    $ ip -n cam address add 192.0.2.10/24 dev lan0; ip -n cam link set lan0 up\n"
    "    $ ip -n cam address add 192.0.2.11/24 dev lan0; ip -n cam route add default dev lan0\n"
    "  Two cameras on it with web servers on port 80, and a probe from the finder's side:\n"
    "    $ ip netns exec cam ombrin-camsim --http --count 2 &\n"
    "    $ ip netns exec finder ombrin-discover\n"
    "  The same cameras behind Digest authentication:\n"
    "    $ ip netns exec cam ombrin-camsim --http --count 2 --auth digest --auth-user admin "
    "--auth-password pw\n"
    "  One camera with its own MAC on HTTP port 8080, logging every command it is sent:\n"
    "    $ ip netns exec cam ombrin-camsim --http --command-log cmds.jsonl "
    "--camera 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,8080\n"
    "  End the simulator and remove the LAN:\n"
    "    $ kill %1; ip netns delete cam; ip netns delete finder\n";

// Where descriptions start in --help, so that help2man sees one option per entry.
constexpr std::size_t kDescriptionColumn = 26;

// Lays out one help entry: two spaces, the name and its argument, then the description from
// kDescriptionColumn on.
std::string OptionEntry(const OptionRow& row)
{
    std::string entry = "  " + std::string(row.name);
    if (!row.argument.empty()) {
        entry += " " + std::string(row.argument);
    }
    const std::string indent(kDescriptionColumn, ' ');
    // At least two spaces must separate the name from its description; otherwise the description
    // starts on the next line. "  --count N" has 11 characters and gets 15 spaces, while the long
    // --camera entry breaks.
    entry += entry.size() + 2 <= kDescriptionColumn
                 ? std::string(kDescriptionColumn - entry.size(), ' ')
                 : "\n" + indent;
    // The indent follows every newline inside the help text, so continuation lines align with the
    // first. A help text must therefore not end in a newline, or a line of bare spaces would
    // follow.
    for (const char c : row.help) {
        entry += c;
        if (c == '\n') {
            entry += indent;
        }
    }
    return entry + "\n";
}

// Compares whole names, so neither abbreviations nor the "--port=4000" form are found. The pointer
// refers to the static table and stays valid; null means there is no such option.
const OptionRow* FindOption(std::string_view name)
{
    const auto row = std::ranges::find(kOptions, name, &OptionRow::name);
    return row == std::end(kOptions) ? nullptr : &*row;
}

} // namespace

// Stops at the first problem and returns its message. Options before that point have already been
// applied, so the caller should use the result only when the returned text is empty.
std::string ParseCamsimOptions(const std::vector<std::string>& args, CamsimOptions& options)
{
    Reading reading{options};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        const OptionRow* row = FindOption(name);
        if (!row) {
            return name.starts_with("-") ? "unknown option " + name : "unexpected argument " + name;
        }
        const bool takesValue = !row->argument.empty();
        if (takesValue && i + 1 >= args.size()) {
            return name + " needs a value";
        }
        // The next word is taken whatever it looks like: "--bind --port" tries "--port" as the
        // address and reports it as a bad value. Advancing i keeps the loop from reading the value
        // as an option.
        const std::string value = takesValue ? args[++i] : std::string();
        if (const Refusal refusal = row->apply(reading, value)) {
            return refusal->empty() ? "bad value for " + name + ": " + value : *refusal;
        }
        // Leaves before the checks below, so that --help works without any camera. Later arguments
        // are not read, but a mistake ahead of --help is still reported.
        if (options.help || options.version) {
            return {};
        }
    }
    // Runs after the loop so that it sees the HTTP options as a complete set, whatever order they
    // came in.
    if (const auto refusal = CheckHttpOptions(options.http)) {
        return *refusal;
    }
    // With no --count the number is 0 and this list is empty. Generated cameras go behind those
    // given with --camera, even if --count came first.
    const std::vector<SimCameraState> generated =
        GeneratedCameras(reading.generatedCount, reading.firstAddress);
    options.cameras.insert(options.cameras.end(), generated.begin(), generated.end());
    if (options.cameras.empty()) {
        return "no cameras: give --camera or --count";
    }
    return {};
}

std::string CamsimUsage()
{
    std::string usage(kSynopsis);
    std::string_view section;
    for (const OptionRow& row : kOptions) {
        // Comparing with the previous row's section prints each heading once, ahead of its first
        // option.
        if (row.section != section) {
            section = row.section;
            usage += "\n" + std::string(section) + ":\n";
        }
        usage += OptionEntry(row);
    }
    return usage + "\n" + std::string(kClosing);
}
