#pragma once

#include <cstdio>
#include <optional>
#include <string>

// What ombrin-config does differently on each system, one file per system.

// Calls `handler` with the signal's number on SIGINT and SIGTERM (on Windows, Ctrl+C).
void CatchInterruptions(void (*handler)(int));
// Sets the HTTP library up for the whole process, before any thread starts; false when it
// cannot, with `problem` set.
bool StartHttp(std::string& problem);
// The stream for the report, which is standard output as it was; standard output itself then
// goes to standard error. Nothing when the streams cannot be set up so.
std::FILE* TakeStandardOutputForReport();
// Why --reach cannot run on this system; nothing when it can.
std::optional<std::string> ReachUnavailable();
