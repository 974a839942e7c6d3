#pragma once

#include "RequestJob.h"

#include <string>

// Sends one command through the job and judges it: success only when the worker ended in
// time and the request left lastError, cleared beforehand, at 0.
inline bool SendCommand(RequestJob& job, const std::string& url)
{
    job.lastError = 0;
    return job.Run(url) == 0 && job.lastError == 0;
}
