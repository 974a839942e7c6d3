#pragma once

#include "HttpOptions.h"
#include "ProbeResponder.h"
#include "SimCamera.h"

#include <string>
#include <vector>

// Everything the simulator is told on its command line.
struct CamsimOptions
{
    std::vector<SimCameraState> cameras;
    ResponderOptions responder;
    // Each camera serves its CGI commands on its own address and HTTP port.
    bool serveHttp = false;
    HttpOptions http;
    bool help = false;
};

// Parses the arguments after the program name. Returns an empty string on success, otherwise
// what is wrong.
std::string ParseCamsimOptions(const std::vector<std::string>& args, CamsimOptions& options);

extern const char* const CamsimUsage;
