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
    // Asked for the usage text or the version: nothing else was read.
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name. Returns an empty string on success, otherwise
// what is wrong.
std::string ParseCamsimOptions(const std::vector<std::string>& args, CamsimOptions& options);

// The --help text: usage, every option, exit status and examples.
std::string CamsimUsage();
