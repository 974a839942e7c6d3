/*
 * Runs one timed listen for cameras and prints what was found as text, JSON or CSV. The arguments
 * are checked in full before the receive thread starts, so a usage error touches no network.
 * Standard output is redirected before that thread can write to it. The main thread then sleeps
 * for the chosen time, takes the list once and writes it through the saved stream.
 */
#include "CameraExport.h"
#include "DiscoverOutput.h"
#include "RxThread.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const kUsage = R"(Usage: ombrin-discover [--timeout SECONDS] [--json | --csv]
Broadcasts the discovery probe on UDP port 4000, listens for SECONDS (default 2) and prints
the cameras that answered, in the order they were first heard.

Each line: the list row (address, with :port when the HTTP port is neither 0 nor 80), MAC
address, netmask, gateway, second port and the network card the reply came by. A camera
whose address lies outside the subnets of that card gets a hint at the end of its line: that
ombrin-config apply --reach can reach it.
Diagnostics ("ERROR:" lines) go to standard error.

Options:
  --timeout SECONDS  listen for SECONDS after the probe (default 2, at most 86400)
  --json             print a JSON array of objects with row, ip, netmask, gateway, mac,
                     httpPort, secondPort, hasFlagByte, flagByte, tag, extra, interface,
                     sameSubnet (whether the camera's address lies in a subnet of that card;
                     interface and sameSubnet are null when the card is not known) and
                     addressConflict (another camera reports the same address) instead
  --csv              print CSV (RFC 4180) instead, with the header
                     mac,ip,netmask,gateway,http_port,interface,same_subnet,address_conflict;
                     the file ombrin-config apply takes, once edited
  --help             show this help and exit
  --version          show the version and exit
)";

// Ends with 2, so that a script can tell a wrong call from the EXIT_FAILURE of a stream that can't
// be set up.
int UsageError(const std::string& what)
{
    std::fprintf(stderr, "ombrin-discover: %s\n\n%s", what.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    double timeoutSeconds = 2;
    enum class Format
    {
        Text,
        Json,
        Csv,
    } format = Format::Text;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--json" || option == "--csv") {
            const Format chosen = option == "--json" ? Format::Json : Format::Csv;
            // Giving the same option twice is accepted; only --json together with --csv, in either
            // order, is refused.
            if (format != Format::Text && format != chosen) {
                return UsageError("--json and --csv exclude each other");
            }
            format = chosen;
        } else if (option == "--help") {
            // Acts at once, so arguments after --help are not looked at, while a bad one before it
            // is still reported.
            std::fputs(kUsage, stdout);
            return 0;
        } else if (option == "--version") {
            // The version macro must be a string literal, as it is joined to the text when
            // compiling.
            std::puts("ombrin-discover " QUARN_VERSION);
            return 0;
        } else if (option == "--timeout") {
            if (i + 1 == argc) {
                return UsageError("--timeout needs a value");
            }
            char* end = nullptr;
            timeoutSeconds = std::strtod(argv[++i], &end);
            // Text left after the number refuses values such as "5s". strtod also reads "inf" and
            // "nan", which isfinite turns away; 0 is allowed and means no wait.
            if (*end != '\0' || !std::isfinite(timeoutSeconds) || timeoutSeconds < 0 ||
                timeoutSeconds > 86400) {
                return UsageError(std::string("bad value for --timeout: ") + argv[i]);
            }
        } else {
            return UsageError("unknown argument " + option);
        }
    }

    // The discovery core writes its "ERROR:" lines to standard output; here they go to standard
    // error, so that standard output holds only the cameras and --json stays valid JSON.
    std::FILE* const results = fdopen(dup(STDOUT_FILENO), "w");
    // The copy must be made before dup2 points descriptor 1 at standard error, or the cameras
    // would go there too. If dup fails, fdopen gets -1 and returns null, so this one test covers
    // both calls.
    if (results == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("ombrin-discover");
        return EXIT_FAILURE;
    }

    // Detached because nothing joins it: destroying a std::thread that is still joinable would end
    // the program.
    std::thread(RxThread, nullptr).detach();
    std::this_thread::sleep_for(std::chrono::duration<double>(timeoutSeconds));

    // Replies that arrive after this call are not printed, even if the thread is still receiving.
    const std::vector<ListedCamera> found = ListedCameras();
    const std::string output = format == Format::Json  ? JsonArray(found)
                               : format == Format::Csv ? CameraListCsv(found)
                                                       : TextLines(found);
    std::fputs(output.c_str(), results);
    // Needed because _Exit does not write out buffered streams: without it, output to a pipe or
    // file could be lost.
    std::fflush(results);
    // The receive thread has no stop request and may be storing a reply right now, so the
    // process ends without destroying the list under it.
    std::_Exit(EXIT_SUCCESS);
}
