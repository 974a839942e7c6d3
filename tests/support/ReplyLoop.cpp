#include "ReplyLoop.h"

#include "UdpSocket.h"

#include <chrono>
#include <utility>

namespace {

// Bounds the replies of one run, whatever the test does. On a quiet machine the loop sends
// about a million replies a second, so the bound is one of time: no test runs this long.
constexpr std::chrono::minutes kLongest{5};

} // namespace

ReplyLoop::ReplyLoop(std::string finderAddress, std::uint16_t port,
                     std::function<SimulatedCamera(long)> nthReply)
    : worker([this, finderAddress = std::move(finderAddress), port,
              nthReply = std::move(nthReply)] {
          const UdpSocket sender;
          const auto deadline = std::chrono::steady_clock::now() + kLongest;
          for (long sent = 0; !stop.load() && std::chrono::steady_clock::now() < deadline; ++sent) {
              sender.SendTo(finderAddress, port, ReplyDatagram(nthReply(sent)));
          }
      })
{}

ReplyLoop::~ReplyLoop()
{
    stop.store(true);
    worker.join();
}
