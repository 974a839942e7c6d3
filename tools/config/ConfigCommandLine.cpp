/*
 * Holds the help text and turns the command-line arguments into an ApplyOptions. The parser goes
 * through the arguments once from left to right, writes each option into the result as it is met
 * and sets aside whatever is not an option. Only after the last argument does it check those
 * operands and the options that depend on each other, so options may stand before, between or
 * after the command and its file. An empty return string means success; otherwise it is the
 * message for the user, and the result may be partly filled.
 */
#include "ConfigCommandLine.h"

#include <cmath>
#include <cstdlib>

// The option names and the limit of 64 jobs are repeated in ParseApplyOptions and nothing ties the
// two together, so change both. The text starts right after the opening parenthesis to avoid a
// blank first line. A closing parenthesis followed directly by a double quote inside the text
// would end the raw literal early.
const char* const kConfigUsage =
    R"(Usage: ombrin-config apply FILE.csv [--user NAME] [--password-file FILE] [--jobs N]
                    [--timeout SECONDS] [--reach] [--dry-run] [--json]
Sets up many cameras from one CSV file: finds each row's camera by its MAC address with the
finder's probe, plans what each row changes, sends only that with the same commands as the
finder's windows, and probes again to check that each camera answers at its new address.

The file (UTF-8 or Latin-1, with a header line; fields separated by ",", ";" or tab, as the
header line is) has the column mac and any of name, dhcp, ip, netmask and gateway (the
Network settings), and ddns_enable, ddns_user, ddns_pass, ddns_domain, ddns_proxy,
ddns_proxy_user and ddns_proxy_pass (the DDNS settings). Header names may be in any case;
cells are trimmed of spaces; a row whose every cell is empty is skipped, as a blank line is
(the dry run says so); dhcp and ddns_enable take 0 or 1, yes or no, true or false. An
empty cell keeps the camera's value: the address it reports, and for DDNS what its GetDDNS
reply says. The columns of ombrin-discover --csv (http_port, interface, same_subnet,
address_conflict) are allowed, so that its output can be edited and applied, but no command
changes them: a value other than the camera's is refused. A workbook (.xlsx, .ods, .xls),
UTF-16 or UTF-32 text and other binary files are refused in one line that says to save the
file as CSV, UTF-8; no control byte of the file is printed as it is.

The whole file is checked before anything is sent: an IP address, netmask or gateway that
cannot work (0.0.0.0, 255.255.255.255, 127.x, multicast, the network or broadcast address of
the subnet; a netmask that is not contiguous, 0.0.0.0, /31 or /32; a gateway that is the IP
address or outside its subnet; 0.0.0.0 means no gateway) is refused, naming the line, the
column and the reason. A row that gives no name or dhcp cell, and whose addresses are the
camera's, sends no SetIP; one with no DDNS cell sends no DDNS request; such a row is
"unchanged", so an unedited export sends nothing. The camera's name and whether it uses DHCP
cannot be read: a SetIP without a name sets the name to empty, and one without a dhcp cell
makes the address fixed; the report and the dry run say so.

No two cameras end on one address: the cameras heard in the whole first probe window hold
their addresses. A move onto an address held by a camera that stays is refused. Moves among
the file's cameras are sent in steps, each once the cameras in the way were seen at their new
addresses; a cycle, such as two cameras trading addresses, is refused before anything is
sent. A row whose camera shares its address with another MAC after the changes fails.

A camera that answered from outside the subnet of the card it was heard on cannot answer
this computer, and cameras that share one address cannot be told apart by it. Without
--reach such rows are refused before anything is sent. With --reach they are set up one
after another: ombrin-reach (run directly with CAP_NET_ADMIN, else through pkexec, which
asks for the administrator's password) adds a way to the camera on that card, the row
is sent, a camera that moves is probed until it answers at its new address, and the way is
removed again. For a camera outside the subnet the way is a temporary /32 address inside
the camera's subnet, with a host route to the camera alone and a neighbour entry pinned to
its MAC; for a camera that shares an address inside the subnet, the pinned neighbour entry
alone. So twenty factory-fresh cameras at one address take their twenty addresses from one
file in one run. Nothing else of the computer's routing changes. Should ombrin-config be
killed, the helper itself takes away the address, its route and the neighbour entry 10
minutes after it added them; a SIGINT or SIGTERM stops the run and removes what was added at
once; the rows it left are reported as not sent (interrupted). A row whose camera the helper
would refuse (an address that is not private, one this computer routes elsewhere or holds
itself, a gateway, a MAC of this computer, a card without carrier) or that it cannot run
for (no pkexec) is refused before anything is sent, with the helper's reason.

One line per row, in file order: MAC, old address, new address and one of "moved",
"set" (nothing to move), "unchanged", "sent, not seen at the new address", "sent; new
address not known yet" (DHCP, not seen at another address), "failed: MESSAGE CAUSE",
"refused (line L): REASON" or "not found"; notes follow after "; ". A SetIP that gets no
answer in time, or whose connection drops, is judged by the new probe: a camera seen by its
MAC at its new address "moved"; after no answer in time, that probe goes on for up to 10 s
more, as the camera may take its new address later.

Options:
  --user NAME          the user name a camera asks for; the password is read from
                       --password-file (with a warning when others than its owner may read
                       it), else from the environment variable OMBRIN_PASSWORD (overwritten
                       and removed once read), else asked on the terminal without echo. It
                       is never printed or logged.
  --password-file FILE read the password from the first line of FILE
  --jobs N             send to at most N cameras at once (default 4, 1 to 64)
  --timeout SECONDS    listen for the cameras' answers SECONDS each time (default 2, at most
                       3600; at least 1, so that all three probe rounds are heard)
  --reach              reach cameras outside their card's subnet, and cameras that share
                       one address, through ombrin-reach, one at a time
  --dry-run            find the cameras and print the plan: each row's outcome so far,
                       how it would be reached, and every request that would be sent, with
                       passwords as ***; send nothing and add nothing to the computer
  --json               print the report as a JSON array of objects instead (line, mac,
                       oldAddress, newAddress, dhcp, result, cause, notes)
  --help               show this help and exit
  --version            show the version and exit

Exit status: 0 when every row succeeded or was unchanged, 1 when any row failed, was refused
or was not found, 2 when the command line or the file is wrong, 130 or 143 when a SIGINT or
SIGTERM stopped the run.
)";

namespace {

// Takes the text only as a whole: strtod leaves end at the first character it could not use, so
// "4x" stops at "x" and is refused, and "abc" stops at its start. Exponents are accepted, so "1e1"
// is 10. Both bounds are included. The value is written even when the result is false, so a caller
// must not use it then.
bool ReadNumber(const std::string& text, double low, double high, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, because strtod then leaves end on the terminator as if
    // everything had been read. It also parses "inf" and "nan", which isfinite turns away.
    return !text.empty() && *end == '\0' && std::isfinite(value) && value >= low && value <= high;
}

} // namespace

// Fields whose option is absent keep what the caller passed in. A repeated option overwrites the
// earlier value, so "--jobs 2 --jobs 8" gives 8. The first mistake met is the one reported.
std::string ParseApplyOptions(const std::vector<std::string>& args, ApplyOptions& options)
{
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Returning at once skips the checks after the loop, so neither this nor --version needs a
        // command or file. Earlier arguments have already been checked: "--bogus --help" still
        // reports the unknown option, while "--help --bogus" succeeds.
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
        if (option == "--reach") {
            options.reach = true;
            continue;
        }
        // A value is taken only from the next argument; "--jobs=4" matches no name here and ends
        // as an unknown option.
        if (option == "--user" || option == "--password-file" || option == "--jobs" ||
            option == "--timeout") {
            if (i + 1 == args.size()) {
                return option + " needs a value";
            }
            // Stepping i consumes the value, so the loop does not take it for an option or
            // operand: in "--jobs 8 apply", i goes from 0 to 1 and the next round reads "apply".
            const std::string& value = args[++i];
            double number = 0;
            if (option == "--user") {
                // The check after the loop reads an empty user as no --user at all, so an empty
                // name has to be refused here.
                if (value.empty()) {
                    return "--user needs a name";
                }
                options.user = value;
            } else if (option == "--password-file") {
                options.passwordFile = value;
            } else if (option == "--jobs") {
                // The floor comparison refuses fractions: 2.5 is in range but differs from 2. What
                // remains is a whole number from 1 to 64, so the cast to int loses nothing.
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
        // A lone "-" counts as an operand, so "apply -" stores "-" as the file. A bare "--" is
        // refused like any other unknown option.
        if (option.starts_with("-") && option != "-") {
            return "unknown option " + option;
        }
        operands.push_back(option);
    }
    // The empty test comes first here and in the message below, because front() on an empty vector
    // is undefined.
    if (operands.empty() || operands.front() != "apply") {
        return operands.empty() ? "no command: give apply FILE.csv"
                                : "unknown command " + operands.front();
    }
    // The command itself is counted, so 2 means exactly one file: "apply" alone has too few
    // operands, "apply a.csv b.csv" too many.
    if (operands.size() != 2) {
        return operands.size() < 2 ? "apply needs a FILE.csv" : "apply takes one file";
    }
    // Checked after the loop so that the two options may come in either order.
    if (!options.passwordFile.empty() && options.user.empty()) {
        return "--password-file needs --user";
    }
    options.file = operands[1];
    return {};
}
