#include "Password.h"

#include "PasswordSources.h"
#include "Secrets.h"

#include <cstdlib>
#include <cstring>

std::string FirstLine(PasswordBytes& bytes, std::size_t size)
{
    std::size_t end = 0;
    while (end < size && bytes[end] != '\n' && bytes[end] != '\r') {
        ++end;
    }
    std::string line(bytes.data(), end);
    WipeBytes(bytes.data(), bytes.size());
    return line;
}

std::optional<std::string> ReadPassword(const std::string& user, const std::string& passwordFile,
                                        std::string& problem)
{
    if (!passwordFile.empty()) {
        return ReadPasswordFile(passwordFile, problem);
    }
    if (char* fromEnvironment = std::getenv(kPasswordVariable)) {
        std::string password = fromEnvironment;
        // Overwritten where it stands, which other programs may read (on Linux,
        // /proc/PID/environ), then not handed on to anything this process starts.
        WipeBytes(fromEnvironment, std::strlen(fromEnvironment));
        RemovePasswordVariable();
        return password;
    }
    return AskOnTerminal(user, problem);
}
