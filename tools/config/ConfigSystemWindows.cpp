#include "ConfigSystem.h"

#include <csignal>
#include <io.h>

void CatchInterruptions(void (*handler)(int))
{
    // The C library calls the handler for Ctrl+C and for a raised SIGTERM.
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

bool StartHttp(std::string&)
{
    // WinINet needs no setting up for the process.
    return true;
}

std::FILE* TakeStandardOutputForReport()
{
    constexpr int kOutput = 1;
    constexpr int kError = 2;
    std::FILE* const report = _fdopen(_dup(kOutput), "w");
    if (report == nullptr || _dup2(kError, kOutput) != 0) {
        return nullptr;
    }
    return report;
}

const ReachStep* SystemReachStep(std::string& whyNot)
{
    whyNot = "--reach is not available on Windows yet: set up cameras outside this computer's "
             "subnets, or cameras that share one address, from Linux, or connect them one at a "
             "time";
    return nullptr;
}
