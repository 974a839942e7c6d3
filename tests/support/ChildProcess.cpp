/*
 * Runs a program under setpriv with its standard output on a pipe, and cuts what arrives into
 * whole lines. Reading is done by ReadOutput alone: NextLine, ExitStatus and the destructor call
 * it in a loop against a deadline, and take the end of output as the sign that the program is
 * finishing. A positive pid means a child still to be reaped.
 */
#include "ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLineLimit = std::chrono::seconds(10);
constexpr auto kStopLimit = std::chrono::seconds(5);

std::chrono::milliseconds Left(Clock::time_point deadline)
{
    // Clamped at zero because poll takes a negative timeout as no limit.
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command)
{
    // setpriv asks the kernel to end the program when this test dies, however it dies.
    std::vector<std::string> argv{"setpriv", "--pdeathsig", "TERM", "--"};
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps both ends out of the child except for the copy dup2 makes on standard
    // output; a stray write end would hold back the end of output.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    output = fds[0];
    fcntl(output, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Its output ends when it does.
        const auto deadline = Clock::now() + kStopLimit;
        while (Clock::now() < deadline && ReadOutput(Left(deadline))) {
        }
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
        }
        waitpid(pid, nullptr, 0);
    }
    if (output >= 0) {
        close(output);
    }
}

bool ChildProcess::ReadOutput(std::chrono::milliseconds wait)
{
    if (output < 0) {
        return false;
    }
    pollfd ready{output, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) != 1) {
        return true;
    }
    bool open = true;
    for (;;) {
        char block[4096];
        const ssize_t size = read(output, block, sizeof block);
        if (size <= 0) {
            // Zero bytes means that no write end is left; an empty pipe gives a negative size
            // (EAGAIN) and still counts as open.
            open = size < 0;
            break;
        }
        pending.append(block, static_cast<std::size_t>(size));
    }
    // With "ab\ncd" pending, "ab" becomes a line and "cd" waits for its newline.
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return open;
}

std::optional<std::smatch> ChildProcess::NextLine(const std::regex& pattern)
{
    const auto deadline = Clock::now() + kLineLimit;
    for (bool open = true;; open = ReadOutput(Left(deadline))) {
        while (examined < lines.size()) {
            std::smatch match;
            // The match holds iterators into the stored line, which stays valid because push_back
            // on a deque does not move its elements. Lines that do not match are passed over for
            // good, so a later pattern is not tried on them.
            if (std::regex_match(lines[examined++], match, pattern)) {
                return match;
            }
        }
        if (!open || Clock::now() >= deadline) {
            return std::nullopt;
        }
    }
}

int ChildProcess::ExitStatus()
{
    const auto deadline = Clock::now() + kLineLimit;
    while (Clock::now() < deadline && ReadOutput(Left(deadline))) {
    }
    int status = 0;
    if (pid <= 0 || ReadOutput() || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    // Once reaped, the pid may be reused, so the destructor must not signal it.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
