#pragma once

#include <chrono>
#include <optional>

// What the physical baseline counted: a socket set up like the reply socket that receives and
// checks the magic, nothing else.
struct BareCount
{
    long counted = 0;
    std::chrono::steady_clock::duration lastAfterProbe{};
    int bufferBytes = 0;
};

// Binds the discovery port, sends one probe and counts the replies until none has come for
// `quiet`; nothing when the port cannot be bound. One file per system.
std::optional<BareCount> CountBareReplies(std::chrono::milliseconds quiet);
