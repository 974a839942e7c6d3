#pragma once

#include "ReplyEncoder.h"
#include "SimCamera.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The simulator's UDP side: hears probes on the discovery port and answers each with one reply
// per camera; optionally announces the cameras again at a fixed period.
struct ResponderOptions
{
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = 4000;
    // Replies are broadcast to the discovery port; with `unicast`, sent to the probe's sender
    // instead (its address, the discovery port: the probe's own socket is gone by then).
    bool unicast = false;
    // Sends a set of datagrams a finder must ignore before the replies.
    bool malformed = false;
    // Ends after answering this many probes; zero runs until stopped.
    int exitAfterProbes = 0;
    // The first this many probes heard are printed but not answered.
    int ignoreProbes = 0;
    // Every this many milliseconds the cameras announce themselves again unasked, as other
    // finders' probes make real cameras do: broadcast, or with `unicast` to the last prober.
    // Zero: only probes are answered.
    int announceEveryMs = 0;
    // Each probe is answered this many milliseconds after it was heard, as a slow camera's is.
    int probeDelayMs = 0;
    ReplyShape shape;
};

// Runs until `exitAfterProbes` probes are answered (or for ever); prints each probe and each
// answer to `out`. Returns 0, or 1 when the socket cannot be set up (reported on stderr).
int RunProbeResponder(const ResponderOptions& options, const SimCameras& cameras, std::FILE* out);
