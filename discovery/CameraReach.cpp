/*
 * Runs the privileged helper as a child process and turns its exit code and output into a
 * ReachOutcome. The four request functions put their arguments into text and hand them to
 * RunHelper, which locates the helper, chooses the direct or the pkexec command line, and lets Run
 * start it, collect both output streams under a deadline and reap it. WhyNotReachable answers
 * beforehand without running the helper, by checking the request against the current network
 * state. The code keeps no state between calls.
 */
#include "CameraReach.h"

#include "CameraText.h"
#include "NetAdminCapability.h"
#include "NetworkState.h"
#include "ReachRules.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kInstalledHelper = "/usr/libexec/ombrin/ombrin-reach";
const char* const kHelperName = "ombrin-reach";
// How far above a program a build tree's root may lie (build/app/, build/tests/reach/).
constexpr int kBuildTreeDepth = 3;
// The helper probes at most eight addresses for 600 ms each.
constexpr std::chrono::seconds kHelperTimeLimit{20};
// pkexec waits for the administrator to type the password.
constexpr std::chrono::seconds kAuthorizationTimeLimit{180};
// pkexec's own exit codes: the user dismissed the request for the password; the password was
// not accepted, or pkexec could not ask for it (its message tells which).
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;
// Exit code 127 has two meanings, and RunHelper tells them apart by finding this exact text in
// pkexec's error output.
const char* const kPkexecRefusal = "Not authorized";
const char* const kNoPkexec =
    "this needs pkexec, which is not installed (Debian package \"pkexec\")";
// The helper writes one address or one message: more is not its output.
constexpr std::size_t kMaxOutput = 4096;

bool IsExecutable(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

// The folder of the running executable, so /usr/bin/app gives /usr/bin. Since readlink writes no
// terminating null, the string is built from the returned size. An empty result makes
// FindReachHelper go straight to the installed path.
std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0) {
        return {};
    }
    const std::string program(path, static_cast<std::size_t>(size));
    return program.substr(0, program.rfind('/'));
}

// Owns both ends of a pipe, with -1 marking an end that is closed or was never opened, so
// CloseWriteEnd may be called again by the destructor. O_CLOEXEC keeps these descriptors out of
// the child, which gets only the copies made by dup2.
class Pipe
{
public:
    Pipe()
    {
        if (pipe2(ends, O_CLOEXEC) != 0) {
            ends[0] = ends[1] = -1;
        }
    }
    ~Pipe()
    {
        CloseWriteEnd();
        if (ends[0] >= 0) {
            close(ends[0]);
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool Open() const { return ends[0] >= 0; }
    int ReadEnd() const { return ends[0]; }
    int WriteEnd() const { return ends[1]; }
    void CloseWriteEnd()
    {
        if (ends[1] >= 0) {
            close(ends[1]);
            ends[1] = -1;
        }
    }

private:
    int ends[2];
};

// When ran is false, failure holds the reason and the other fields mean nothing. A child killed at
// the deadline still has ran set, so timedOut must be tested before exitCode, which is -1 for any
// death by signal.
struct Finished
{
    bool ran = false;
    bool timedOut = false;
    int exitCode = -1;
    std::string output;
    std::string errors;
    std::string failure;
};

// Runs the command line to its end or its time limit, with standard input on /dev/null; in a
// process group of its own when `ownGroup`, so that a Ctrl+C meant for the caller leaves it to
// finish what it changes.
Finished Run(const std::vector<std::string>& commandLine, std::chrono::seconds timeLimit,
             bool ownGroup)
{
    Finished finished;
    Pipe output;
    Pipe errors;
    if (!output.Open() || !errors.Open()) {
        finished.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
        return finished;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copy made by dup2 does not inherit close-on-exec, so standard output and standard error
    // survive the exec while the original pipe ends vanish.
    posix_spawn_file_actions_adddup2(&actions, output.WriteEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors.WriteEnd(), STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : commandLine) {
        // The pointers borrow from commandLine, which outlives the spawn call; the cast only
        // satisfies the argv type.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose id is the child's own process id.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // The spawn call returns its error number instead of setting errno, hence
        // strerror(spawned).
        finished.failure = spawned == ENOENT && commandLine[0] == "pkexec"
                               ? kNoPkexec
                               : "cannot run " + commandLine[0] + ": " + std::strerror(spawned);
        return finished;
    }
    // The parent must give up its write ends: while they stay open, the reads below never see end
    // of file and the loop would run until the deadline.
    output.CloseWriteEnd();
    errors.CloseWriteEnd();

    using Clock = std::chrono::steady_clock;
    // A fixed deadline on the steady clock bounds the whole run. The time left is computed anew
    // each round, so neither steady output nor an interrupted poll extends it.
    const Clock::time_point until = Clock::now() + timeLimit;
    pollfd ends[] = {{output.ReadEnd(), POLLIN, 0}, {errors.ReadEnd(), POLLIN, 0}};
    std::string* texts[] = {&finished.output, &finished.errors};
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        // Rounding up turns a remainder of 0.4 ms into a 1 ms wait instead of an early timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) {
            finished.timedOut = true;
            kill(child, SIGKILL);
            break;
        }
        if (poll(ends, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            kill(child, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) {
                continue;
            }
            char buffer[512];
            const ssize_t size = read(ends[i].fd, buffer, sizeof buffer);
            if (size <= 0) {
                // End of file or a read error retires this stream: poll skips negative
                // descriptors, and the loop ends once both are -1. The Pipe object still closes
                // the real descriptor.
                ends[i].fd = -1;
            } else if (texts[i]->size() < kMaxOutput) {
                // The limit is tested before appending, so a text can exceed it by one read: 4095
                // bytes plus 512 gives 4607. Later output is still read but discarded, because a
                // full pipe would block the child.
                texts[i]->append(buffer, static_cast<std::size_t>(size));
            }
        }
    }
    int status = 0;
    // Reaps the child on every path, killed or not, so that no zombie remains; a signal arriving
    // meanwhile just repeats the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    finished.ran = true;
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

std::string FirstLine(const std::string& text)
{
    return EchoText(text.substr(0, text.find('\n')));
}

// The helper's last message line, without its name.
std::string HelperMessage(const std::string& errors)
{
    std::string text = errors;
    // Trailing newlines go first, otherwise the last line would be empty. For example,
    // "note\nombrin-reach: no such card\n" ends up as "no such card".
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    text = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    const std::string prefix = std::string(kHelperName) + ": ";
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

// Maps one run to an outcome, and the order of the tests matters: a failed start and a timeout
// come before the exit codes, which say nothing then. Codes 126 and 127 are read as pkexec's only
// when pkexec was used; in a direct run they count as ordinary helper failures.
ReachOutcome RunHelper(const std::vector<std::string>& arguments)
{
    const bool netAdmin = ProcessHoldsNetAdmin();
    // pkexec may ask for the password on the terminal, which only the foreground group reads.
    const Finished finished =
        Run(ReachCommandLine(netAdmin, FindReachHelper(ProgramFolder()), arguments),
            netAdmin ? kHelperTimeLimit : kAuthorizationTimeLimit, netAdmin);
    ReachOutcome outcome;
    if (!finished.ran) {
        outcome.error = finished.failure;
    } else if (finished.timedOut) {
        outcome.error =
            netAdmin ? "ombrin-reach did not finish in time" : "no authorization came in time";
    } else if (!netAdmin && finished.exitCode == kPkexecDismissed) {
        outcome.error = "the request for the administrator password was dismissed";
    } else if (!netAdmin && finished.exitCode == kPkexecNotAuthorized &&
               finished.errors.find(kPkexecRefusal) != std::string::npos) {
        outcome.error = "the administrator password was not accepted";
    } else if (!netAdmin && finished.exitCode == kPkexecNotAuthorized) {
        outcome.error =
            "pkexec could not ask for the administrator password: " + FirstLine(finished.errors);
    } else if (finished.exitCode != 0) {
        const std::string message = HelperMessage(finished.errors);
        outcome.error = message.empty() ? "ombrin-reach failed with exit code " +
                                              std::to_string(finished.exitCode)
                                        : message;
    } else {
        outcome.done = true;
        // Only the first line counts, without its newline; a helper that prints nothing leaves the
        // address empty.
        outcome.address = finished.output.substr(0, finished.output.find('\n'));
    }
    return outcome;
}

} // namespace

// Looks for pkexec in the PATH folders, unless the capability makes it unnecessary. With
// "/usr/bin:/bin" the folders span 0 to 8 and 9 to 13, then start becomes 14 and the loop ends.
// Empty PATH elements are skipped.
std::optional<std::string> HelperUnavailable()
{
    if (ProcessHoldsNetAdmin()) {
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && IsExecutable(folder + "/pkexec")) {
            return std::nullopt;
        }
        start = end + 1;
    }
    return std::string(kNoPkexec);
}

std::optional<std::string> WhyNotReachable(const std::string& card, const Ipv4Address& camera,
                                           const std::optional<Ipv4Address>& netmask,
                                           const std::array<std::uint8_t, 6>& mac)
{
    if (std::optional<std::string> unavailable = HelperUnavailable()) {
        return unavailable;
    }
    std::string error;
    const std::optional<NetworkState> state = ReadNetworkState(error);
    if (!state) {
        return error;
    }
    // The presence of a netmask selects the rules: those for add with one, those for pin without.
    const std::optional<ReachRefusal> refusal =
        netmask ? CheckAddRequest(*state, card, camera, *netmask, mac)
                : CheckPinRequest(*state, card, camera, mac);
    if (refusal) {
        return refusal->message;
    }
    return std::nullopt;
}

// From /src/build/tests/reach it tries that folder, then tools/reach under /src/build/tests,
// /src/build and /src, nearest first. The installed path is returned without a check, so a missing
// helper shows only when it is run.
std::string FindReachHelper(const std::string& programFolder)
{
    if (!programFolder.empty()) {
        if (IsExecutable(programFolder + "/" + kHelperName)) {
            return programFolder + "/" + kHelperName;
        }
        std::string folder = programFolder;
        for (int up = 0; up < kBuildTreeDepth && folder.rfind('/') != std::string::npos; ++up) {
            folder.erase(folder.rfind('/'));
            const std::string built = folder + "/tools/reach/" + kHelperName;
            if (IsExecutable(built)) {
                return built;
            }
        }
    }
    return kInstalledHelper;
}

// Each argument stays a separate element and no shell is involved, so card names need no quoting.
// Run recognises a missing pkexec by the first element.
std::vector<std::string> ReachCommandLine(bool holdsNetAdmin, const std::string& helper,
                                          const std::vector<std::string>& arguments)
{
    std::vector<std::string> commandLine;
    if (!holdsNetAdmin) {
        commandLine.push_back("pkexec");
    }
    commandLine.push_back(helper);
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    return commandLine;
}

ReachOutcome AddCameraReach(const std::string& card, const Ipv4Address& camera,
                            const Ipv4Address& netmask, const std::array<std::uint8_t, 6>& mac)
{
    // The helper takes its arguments by position, so their order here is part of its interface.
    return RunHelper({"add", card, DottedText(camera), DottedText(netmask), MacText(mac)});
}

ReachOutcome PinCameraReach(const std::string& card, const Ipv4Address& camera,
                            const std::array<std::uint8_t, 6>& mac)
{
    return RunHelper({"pin", card, DottedText(camera), MacText(mac)});
}

ReachOutcome RenewCameraReach(const std::string& card, const Ipv4Address& camera)
{
    return RunHelper({"renew", card, DottedText(camera)});
}

ReachOutcome RemoveCameraReach(const std::string& card, const Ipv4Address& camera)
{
    return RunHelper({"remove", card, DottedText(camera)});
}
