/*
 * Implements the process-wide start-up hooks for POSIX systems with sigaction, libcurl and
 * descriptor duplication, and offers the helper's reach step.
 */
#include "ConfigSystem.h"
#include "SiteReach.h"

#include <csignal>
#include <curl/curl.h>
#include <unistd.h>

void CatchInterruptions(void (*handler)(int))
{
    struct sigaction action
    {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StartHttp(std::string& problem)
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        problem = "libcurl cannot start";
        return false;
    }
    return true;
}

std::FILE* TakeStandardOutputForReport()
{
    std::FILE* const report = fdopen(dup(STDOUT_FILENO), "w");
    // The duplicate made above still leads to the original output, so only later writes to
    // descriptor 1 go to standard error.
    if (report == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        return nullptr;
    }
    return report;
}

const ReachStep* SystemReachStep(std::string&)
{
    return &HelperReachStep();
}
