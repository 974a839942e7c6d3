#include "ReplyLoop.h"

#include "UdpSocket.h"

#include <utility>

namespace {

// Bounds the replies of one run, whatever the test does.
constexpr long kMostReplies = 20'000'000;

} // namespace

ReplyLoop::ReplyLoop(std::string finderAddress, std::uint16_t port,
                     std::function<SimulatedCamera(long)> nthReply)
    : worker(
          [this, finderAddress = std::move(finderAddress), port, nthReply = std::move(nthReply)] {
              const UdpSocket sender;
              for (long sent = 0; !stop.load() && sent < kMostReplies; ++sent) {
                  sender.SendTo(finderAddress, port, ReplyDatagram(nthReply(sent)));
              }
          })
{}

ReplyLoop::~ReplyLoop()
{
    stop.store(true);
    worker.join();
}
