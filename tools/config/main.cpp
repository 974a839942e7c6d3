#include "ApplyReport.h"
#include "ConfigCommandLine.h"
#include "ConfigSystem.h"
#include "Password.h"
#include "RxThread.h"
#include "Secrets.h"
#include "SiteApply.h"
#include "SiteFile.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// The SIGINT or SIGTERM that came once the cameras were being set up, 0 while none: the main path
// then stops and removes what reached a camera.
std::atomic<int> interruption{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void Interrupt(int signal)
{
    interruption.store(signal);
}

// A run a signal stopped ends as the shell reports a process that signal ended.
constexpr int kSignalExitBase = 128;

int UsageError(const std::string& what)
{
    std::fprintf(stderr, "ombrin-config: %s\n\n%s", what.c_str(), kConfigUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    ApplyOptions options;
    if (const std::string error = ParseApplyOptions({argv + 1, argv + argc}, options);
        !error.empty()) {
        return UsageError(error);
    }
    if (options.help) {
        std::fputs(kConfigUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("ombrin-config " QUARN_VERSION);
        return 0;
    }
    const ReachStep* reach = nullptr;
    if (options.reach) {
        std::string whyNot;
        reach = SystemReachStep(whyNot);
        if (reach == nullptr) {
            std::fprintf(stderr, "ombrin-config: %s\n", whyNot.c_str());
            return 2;
        }
    }

    std::ifstream file(options.file, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "ombrin-config: cannot read %s\n", options.file.c_str());
        return 2;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    if (const std::optional<std::string> look = NotCsvLook(bytes)) {
        std::fprintf(stderr, "ombrin-config: %s\n", NotCsvText(options.file, *look).c_str());
        return 2;
    }
    std::vector<SiteFileError> errors;
    std::vector<int> emptyLines;
    const auto rows = ReadSiteFile(bytes, errors, emptyLines);
    if (!rows) {
        for (const SiteFileError& error : errors) {
            std::fprintf(stderr, "ombrin-config: %s\n", ErrorText(options.file, error).c_str());
        }
        std::fputs("ombrin-config: nothing was sent\n", stderr);
        return 2;
    }

    ApplySettings settings;
    settings.window = std::chrono::milliseconds(static_cast<long>(options.timeoutSeconds * 1000));
    settings.jobs = options.jobs;
    settings.dryRun = options.dryRun;
    settings.reach = reach;
    settings.interrupted = &interruption;
    if (!options.user.empty() && !options.dryRun) {
        std::string problem;
        std::optional<std::string> password =
            ReadPassword(options.user, options.passwordFile, problem);
        if (!password) {
            std::fprintf(stderr, "ombrin-config: %s\n", problem.c_str());
            return 2;
        }
        settings.credentials = Credentials{options.user, *password};
        WipeBytes(password->data(), password->size());
    }

    // The discovery core writes its "ERROR:" lines to standard output; here they go to standard
    // error, so that standard output holds only the report.
    std::FILE* const report = TakeStandardOutputForReport();
    if (report == nullptr) {
        std::perror("ombrin-config");
        return 2;
    }
    if (std::string problem; !StartHttp(problem)) {
        std::fprintf(stderr, "ombrin-config: %s\n", problem.c_str());
        return 1;
    }
    // After the password prompt, which restores the terminal on these signals itself.
    CatchInterruptions(Interrupt);
    std::thread(RxThread, nullptr).detach();
    const std::vector<RowResult> results = ApplySite(*rows, settings);
    if (settings.credentials) {
        WipeCredentials(*settings.credentials);
    }

    std::string output;
    if (options.dryRun) {
        // Said beside the report, which stays JSON with --json.
        for (const int line : emptyLines) {
            const std::string said = "line " + std::to_string(line) + ": empty, skipped\n";
            if (options.json) {
                std::fputs(said.c_str(), stderr);
            } else {
                output += said;
            }
        }
    }
    output += options.json ? ReportJson(results, options.dryRun) : ReportLines(results);
    std::fputs(output.c_str(), report);
    std::fflush(report);
    // The receive thread has no stop request and may be storing a reply right now, so the
    // process ends without destroying the list under it.
    std::_Exit(interruption.load() != 0 ? kSignalExitBase + interruption.load()
                                        : ReportExitStatus(results));
}
