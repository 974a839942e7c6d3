#pragma once

#include "SimulatedCamera.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// Replies of simulated cameras to the finder's discovery port, one after another from a thread
// of its own, until destroyed.
class ReplyLoop
{
public:
    // `nthReply(n)` is the camera that sends the n-th reply; it runs on the loop's thread.
    ReplyLoop(std::string finderAddress, std::uint16_t port,
              std::function<SimulatedCamera(long)> nthReply);
    ~ReplyLoop();
    ReplyLoop(const ReplyLoop&) = delete;
    ReplyLoop& operator=(const ReplyLoop&) = delete;

private:
    std::atomic<bool> stop{false};
    std::thread worker;
};
