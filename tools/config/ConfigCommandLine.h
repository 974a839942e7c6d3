#pragma once

#include <string>
#include <vector>

// What `ombrin-config apply` is told on its command line.
struct ApplyOptions
{
    std::string file;
    // Empty: no credentials are offered to a camera that asks for them.
    std::string user;
    std::string passwordFile;
    int jobs = 4;
    // How long each probe listens at most: to find the cameras, and to see them again after.
    double timeoutSeconds = 2;
    bool dryRun = false;
    bool json = false;
    bool reach = false;
    // Asked for the usage text or the version: nothing else was read.
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name. Returns an empty string on success, otherwise
// what is wrong.
std::string ParseApplyOptions(const std::vector<std::string>& args, ApplyOptions& options);

extern const char* const kConfigUsage;
