#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <regex>
#include <string>
#include <sys/types.h>
#include <vector>

// A program the test starts, whose standard output is read line by line as it comes. Started
// with posix_spawn: ThreadSanitizer does not support a fork from a process that runs threads.
class ChildProcess
{
public:
    // Starts `command` (the program, possibly behind a launcher such as "ip netns exec NS").
    explicit ChildProcess(const std::vector<std::string>& command);
    // Ends the program (SIGTERM, after 5 s SIGKILL) unless it has ended by itself.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid > 0; }

    // Reads what has arrived, waiting up to `wait` for the first bytes; false once the output
    // has ended.
    bool ReadOutput(std::chrono::milliseconds wait = {});
    // Every whole line printed so far; a line stays where it is while more arrive.
    const std::deque<std::string>& Lines() const { return lines; }

    // The next line that matches, after the last one this returned; nothing when none comes
    // within 10 s or the output ends.
    std::optional<std::smatch> NextLine(const std::regex& pattern);
    // The exit status once the program has ended by itself, -1 when it does not end within
    // 10 s or is killed.
    int ExitStatus();

private:
    pid_t pid = -1;
    int output = -1;
    std::string pending;
    std::deque<std::string> lines;
    std::size_t examined = 0; // lines NextLine has looked at
};
