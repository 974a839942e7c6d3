#pragma once

#include <cstdio>
#include <string>

class ReachStep;

// What ombrin-config does differently on each system, one file per system.

// Calls `handler` with the signal's number on SIGINT and SIGTERM (on Windows, Ctrl+C).
void CatchInterruptions(void (*handler)(int));
// Sets the HTTP library up for the whole process, before any thread starts; false when it
// cannot, with `problem` set.
bool StartHttp(std::string& problem);
// The stream for the report, which is standard output as it was; standard output itself then
// goes to standard error. Nothing when the streams cannot be set up so.
std::FILE* TakeStandardOutputForReport();
// The reach step --reach uses on this system; null where there is none, with `whyNot` set.
const ReachStep* SystemReachStep(std::string& whyNot);
