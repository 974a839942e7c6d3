#include "ConfigCommandLine.h"

#include <cmath>
#include <cstdlib>

const char* const kConfigUsage =
    R"(Usage: ombrin-config apply FILE.csv [--user NAME] [--password-file FILE] [--jobs N]
                    [--timeout SECONDS] [--dry-run] [--json]
Sets up many cameras from one CSV file: finds each row's camera by its MAC address with the
finder's probe, sends it the row's settings with the same commands as the finder's windows,
and probes again to check that each camera answers at its new address.

The file (UTF-8 or Latin-1, with a header line) has the column mac and any of name, dhcp
(0 or 1), ip, netmask and gateway (the Network settings), and ddns_enable (0 or 1),
ddns_user, ddns_pass, ddns_domain, ddns_proxy, ddns_proxy_user and ddns_proxy_pass (the DDNS
settings). An empty cell keeps the camera's value: the address it reports, and for DDNS what
its GetDDNS reply says; the camera's name cannot be read, so an empty name is sent empty, as
the Network settings window sends it. The columns of ombrin-discover --csv (http_port,
interface, same_subnet, address_conflict) are allowed and ignored, so that its output can be
edited and applied. The whole file is checked before anything is sent. A camera that shares
its address with another, or whose new address is held by a camera that stays there, is
reported failed and sent nothing.

One line per row, in file order: MAC, old address, new address and one of "moved", "set"
(nothing to move), "sent, not seen at the new address", "failed: MESSAGE" or "not found".

Options:
  --user NAME          the user name a camera asks for; the password is read from
                       --password-file, else from the environment variable OMBRIN_PASSWORD,
                       else asked on the terminal without echo. It is never printed or logged.
  --password-file FILE read the password from the first line of FILE
  --jobs N             send to at most N cameras at once (default 4, 1 to 64)
  --timeout SECONDS    listen for the cameras' answers at most SECONDS each time (default 2,
                       at most 3600)
  --dry-run            find the cameras and print every request that would be sent, with
                       passwords as ***; send nothing
  --json               print the report as a JSON array of objects instead
  --help               show this help and exit
  --version            show the version and exit

Exit status: 0 when every row succeeded, 1 when any row failed, 2 when the command line or
the file is wrong.
)";

namespace {

bool ReadNumber(const std::string& text, double low, double high, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value) && value >= low && value <= high;
}

} // namespace

std::string ParseApplyOptions(const std::vector<std::string>& args, ApplyOptions& options)
{
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            options.help = true;
            return {};
        }
        if (option == "--version") {
            options.version = true;
            return {};
        }
        if (option == "--dry-run") {
            options.dryRun = true;
            continue;
        }
        if (option == "--json") {
            options.json = true;
            continue;
        }
        if (option == "--user" || option == "--password-file" || option == "--jobs" ||
            option == "--timeout") {
            if (i + 1 == args.size()) {
                return option + " needs a value";
            }
            const std::string& value = args[++i];
            double number = 0;
            if (option == "--user") {
                if (value.empty()) {
                    return "--user needs a name";
                }
                options.user = value;
            } else if (option == "--password-file") {
                options.passwordFile = value;
            } else if (option == "--jobs") {
                if (!ReadNumber(value, 1, 64, number) || number != std::floor(number)) {
                    return "bad value for --jobs: " + value;
                }
                options.jobs = static_cast<int>(number);
            } else {
                if (!ReadNumber(value, 0.1, 3600, number)) {
                    return "bad value for --timeout: " + value;
                }
                options.timeoutSeconds = number;
            }
            continue;
        }
        if (option.starts_with("-") && option != "-") {
            return "unknown option " + option;
        }
        operands.push_back(option);
    }
    if (operands.empty() || operands.front() != "apply") {
        return operands.empty() ? "no command: give apply FILE.csv"
                                : "unknown command " + operands.front();
    }
    if (operands.size() != 2) {
        return operands.size() < 2 ? "apply needs a FILE.csv" : "apply takes one file";
    }
    if (!options.passwordFile.empty() && options.user.empty()) {
        return "--password-file needs --user";
    }
    options.file = operands[1];
    return {};
}
