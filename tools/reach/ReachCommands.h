#pragma once

#include "ReachRequest.h"

#include <chrono>
#include <string>

// Where the helper keeps its records and how long what it adds lives.
struct ReachSettings
{
    std::string records = "/run/ombrin-reach";
    std::chrono::seconds lifetime{600};
    // The user who asked, for the system log.
    std::string user = "root";
};

// Carries out add, pin, renew or remove on the computer's network, one run per card at a time;
// prints the address of add and renew on standard output and every refusal, failure or note on
// standard error, and writes each change to the system log. After add, pin and renew, leaves a
// waiter behind that takes away what was added once its lifetime ends, unless a renewal came.
// Returns the exit code.
ReachExit RunReachCommand(const ReachRequest& request, const ReachSettings& settings);
