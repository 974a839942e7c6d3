#include "PasswordSources.h"
#include "Secrets.h"

#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace {

// The console input whose echo the prompt turned off, and its mode before: written on the main
// thread before the handler is set, read by it.
HANDLE hiddenConsole = INVALID_HANDLE_VALUE;
DWORD echoingMode = 0;

// Gives the console its echo back on Ctrl+C, Ctrl+Break or closing, then lets the default
// handler end the process.
BOOL WINAPI RestoreEcho(DWORD)
{
    SetConsoleMode(hiddenConsole, echoingMode);
    return FALSE;
}

// A console device opened by its name, so that redirected standard handles stay the caller's.
HANDLE OpenConsole(const wchar_t* name)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

} // namespace

std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& problem)
{
    // Who may read the file is its ACL's to say; there are no mode bits to warn about here.
    std::FILE* const file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        problem = "cannot read a password from " + path;
        return std::nullopt;
    }
    PasswordBytes bytes{};
    const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || size == 0) {
        WipeBytes(bytes.data(), bytes.size());
        problem = "cannot read a password from " + path;
        return std::nullopt;
    }
    return FirstLine(bytes, size);
}

std::optional<std::string> AskOnTerminal(const std::string& user, std::string& problem)
{
    const HANDLE input = OpenConsole(L"CONIN$");
    DWORD saved = 0;
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &saved)) {
        if (input != INVALID_HANDLE_VALUE) {
            CloseHandle(input);
        }
        problem = "no password: give --password-file or set " + std::string(kPasswordVariable) +
                  " (there is no console to ask on)";
        return std::nullopt;
    }
    hiddenConsole = input;
    echoingMode = saved;
    SetConsoleCtrlHandler(RestoreEcho, TRUE);
    SetConsoleMode(input, (saved | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));

    const HANDLE output = OpenConsole(L"CONOUT$");
    const std::string prompt = "Password for " + user + ": ";
    DWORD written = 0;
    if (output != INVALID_HANDLE_VALUE) {
        WriteFile(output, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
    }
    PasswordBytes typed{};
    std::size_t size = 0;
    DWORD got = 0;
    DWORD readError = ERROR_SUCCESS;
    // The line comes whole once Enter is pressed; what goes past the limit is read and dropped.
    for (;;) {
        char byte = 0;
        if (!ReadFile(input, &byte, 1, &got, nullptr)) {
            readError = GetLastError();
            break;
        }
        if (got == 0 || byte == '\n') {
            break;
        }
        if (size < typed.size()) {
            typed[size++] = byte;
        }
        WipeBytes(&byte, 1);
    }
    SetConsoleMode(input, saved);
    SetConsoleCtrlHandler(RestoreEcho, FALSE);
    hiddenConsole = INVALID_HANDLE_VALUE;
    if (output != INVALID_HANDLE_VALUE) {
        WriteFile(output, "\r\n", 2, &written, nullptr);
        CloseHandle(output);
    }
    CloseHandle(input);
    if (readError != ERROR_SUCCESS) {
        WipeBytes(typed.data(), typed.size());
        problem = "the password could not be read (error " + std::to_string(readError) + ")";
        return std::nullopt;
    }
    return FirstLine(typed, size);
}

void RemovePasswordVariable()
{
    // An empty value takes the variable out of both the C library's and the system's copy.
    _putenv_s(kPasswordVariable, "");
}
