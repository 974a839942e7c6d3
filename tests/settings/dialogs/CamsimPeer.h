#pragma once

#include "CamsimProcess.h"
#include "UdpSocket.h"

#include <QStringList>
#include <string>
#include <vector>

// One simulated camera, served by ombrin-camsim on a loopback address of this test process
// with an ephemeral HTTP port, recording every request it receives in its command log.
class CamsimPeer
{
public:
    using Command = CamsimProcess::Command;

    // `options` are further camsim options, such as "--ddns" "User=alice" or "--auth" "digest".
    explicit CamsimPeer(const QStringList& options);
    CamsimPeer(const CamsimPeer&) = delete;
    CamsimPeer& operator=(const CamsimPeer&) = delete;

    // Empty when the simulator did not come up.
    std::string BaseUrl() const { return baseUrl; }

    // The requests the camera has answered so far, oldest first.
    std::vector<Command> Commands() const { return camsim.Commands(); }

private:
    // Holds the simulator's discovery port on 127.0.0.1, so no other test takes it; declared
    // before the simulator, which is started with that port.
    UdpSocket discoverySocket;
    CamsimProcess camsim;
    std::string baseUrl;
};
