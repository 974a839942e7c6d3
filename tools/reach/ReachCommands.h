#pragma once

#include "ReachRequest.h"

#include <chrono>
#include <string>

// Where the helper keeps its records and how long its addresses live.
struct ReachSettings
{
    std::string records = "/run/ombrin-reach";
    std::chrono::seconds lifetime{600};
};

// Carries out add, pin, renew or remove on the computer's network; prints the address of add
// and renew on standard output and every refusal or failure on standard error. Returns the exit
// code.
ReachExit RunReachCommand(const ReachRequest& request, const ReachSettings& settings);
