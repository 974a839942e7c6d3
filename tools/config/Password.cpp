#include "Password.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr const char* kPasswordVariable = "OMBRIN_PASSWORD";

std::string WithoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// Asks on the controlling terminal, so that standard input and output stay the caller's.
std::optional<std::string> AskOnTerminal(const std::string& user, std::string& problem)
{
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0) {
        problem = "no password: give --password-file or set " + std::string(kPasswordVariable) +
                  " (there is no terminal to ask on)";
        return std::nullopt;
    }
    termios saved{};
    const bool canHide = tcgetattr(tty, &saved) == 0;
    if (canHide) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    const std::string prompt = "Password for " + user + ": ";
    [[maybe_unused]] const ssize_t shown = write(tty, prompt.data(), prompt.size());
    std::string password;
    char c = 0;
    ssize_t got = 0;
    while ((got = read(tty, &c, 1)) == 1 && c != '\n') {
        password += c;
    }
    if (canHide) {
        tcsetattr(tty, TCSAFLUSH, &saved);
    }
    [[maybe_unused]] const ssize_t newline = write(tty, "\n", 1);
    close(tty);
    if (got < 0) {
        problem = std::string("the password could not be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    return WithoutLineEnd(password);
}

} // namespace

std::optional<std::string> ReadPassword(const std::string& user, const std::string& passwordFile,
                                        std::string& problem)
{
    if (!passwordFile.empty()) {
        std::ifstream file(passwordFile, std::ios::binary);
        std::string line;
        if (!file || !std::getline(file, line)) {
            problem = "cannot read a password from " + passwordFile;
            return std::nullopt;
        }
        return WithoutLineEnd(line);
    }
    if (const char* fromEnvironment = std::getenv(kPasswordVariable)) {
        std::string password = fromEnvironment;
        // Not handed on to anything this process starts.
        unsetenv(kPasswordVariable);
        return password;
    }
    return AskOnTerminal(user, problem);
}
