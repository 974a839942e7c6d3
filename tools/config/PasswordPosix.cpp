/*
 * Reads the device password from a file or from the controlling terminal. Both ways fill a fixed
 * PasswordBytes buffer and end in FirstLine, which cuts the text at the line end and wipes the
 * buffer; a failed read wipes it directly. While the prompt has echo off, two globals give the
 * signal handler what it needs to restore the terminal.
 */
#include "PasswordSources.h"
#include "Secrets.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal whose echo the prompt turned off, and its settings before: written on the main
// thread before the handlers are set, read by them.
int hiddenTty = -1;
termios echoingSettings{};

// Gives the terminal its echo back, then ends the process as the signal would have.
extern "C" void RestoreEchoAndRaise(int signal)
{
    tcsetattr(hiddenTty, TCSAFLUSH, &echoingSettings);
    // The default action goes back first; raising with this handler still set would only call it
    // again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& problem)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status
    {};
    if (file < 0 || fstat(file, &status) != 0) {
        if (file >= 0) {
            close(file);
        }
        problem = "cannot read a password from " + path;
        return std::nullopt;
    }
    if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        std::fprintf(stderr,
                     "ombrin-config: warning: %s can be read by other users; make it readable "
                     "by its owner only (chmod 600)\n",
                     path.c_str());
    }
    PasswordBytes bytes{};
    std::size_t size = 0;
    ssize_t got = 0;
    // A read may return fewer bytes than asked, so reading goes on until end of file, an error or
    // 1024 bytes.
    while (size < bytes.size() &&
           (got = read(file, bytes.data() + size, bytes.size() - size)) > 0) {
        size += static_cast<std::size_t>(got);
    }
    close(file);
    // An empty file is an error, but one that starts with a line end gives an empty password.
    if (got < 0 || size == 0) {
        WipeBytes(bytes.data(), bytes.size());
        problem = "cannot read a password from " + path;
        return std::nullopt;
    }
    return FirstLine(bytes, size);
}

// On the controlling terminal.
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
    struct sigaction restore
    {};
    struct sigaction oldInterrupt
    {};
    struct sigaction oldTerminate
    {};
    if (canHide) {
        // Both globals are set before the handlers, which may run as soon as they are installed.
        hiddenTty = tty;
        echoingSettings = saved;
        restore.sa_handler = RestoreEchoAndRaise;
        sigemptyset(&restore.sa_mask);
        sigaction(SIGINT, &restore, &oldInterrupt);
        sigaction(SIGTERM, &restore, &oldTerminate);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    const std::string prompt = "Password for " + user + ": ";
    [[maybe_unused]] const ssize_t shown = write(tty, prompt.data(), prompt.size());
    PasswordBytes typed{};
    std::size_t size = 0;
    ssize_t got = 0;
    // The line end is not counted: typing abc and Enter leaves `size` at 3.
    while (size < typed.size() && (got = read(tty, &typed[size], 1)) == 1 && typed[size] != '\n') {
        ++size;
    }
    // Kept now, since the calls below may change errno before the message is built.
    const int readError = errno;
    if (canHide) {
        // Echo comes back before the old handlers do, so a signal in between cannot leave it off.
        // TCSAFLUSH also drops input not yet read, such as the rest of a line over 1024 bytes.
        tcsetattr(tty, TCSAFLUSH, &saved);
        sigaction(SIGINT, &oldInterrupt, nullptr);
        sigaction(SIGTERM, &oldTerminate, nullptr);
        hiddenTty = -1;
    }
    [[maybe_unused]] const ssize_t newline = write(tty, "\n", 1);
    close(tty);
    // End of input is no error: what was typed so far, even nothing, is the password.
    if (got < 0) {
        WipeBytes(typed.data(), typed.size());
        problem = std::string("the password could not be read: ") + std::strerror(readError);
        return std::nullopt;
    }
    return FirstLine(typed, size);
}

void RemovePasswordVariable()
{
    unsetenv(kPasswordVariable);
}
