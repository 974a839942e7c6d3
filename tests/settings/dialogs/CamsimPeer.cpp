/*
 * Starts the simulator with a command line for one camera and turns the HTTP address it reports
 * for that camera into a base URL.
 */
#include "CamsimPeer.h"

#include "LoopbackAddress.h"

namespace {

// Names the camera on the command line and is later the key to its HTTP address, so both uses must
// agree.
const QString kMac = QStringLiteral("00:11:22:33:44:55");

QStringList CamsimCommand(const UdpSocket& discoverySocket, const QStringList& options)
{
    const QString address = QString::fromStdString(ProcessLoopbackAddress(9));
    return QStringList{QStringLiteral(CAMSIM_PATH),
                       QStringLiteral("--http"),
                       QStringLiteral("--camera"),
                       QStringLiteral("%1,%2,255.0.0.0,127.0.0.254,0").arg(kMac, address),
                       QStringLiteral("--bind"),
                       address,
                       QStringLiteral("--port"),
                       QString::number(discoverySocket.Port()),
                       QStringLiteral("--unicast")} +
           options;
}

} // namespace

CamsimPeer::CamsimPeer(const QStringList& options)
    : camsim(CamsimCommand(discoverySocket, options), 1)
{
    // If the simulator is not up or reports no address, the base URL stays empty, which callers
    // check before they go on.
    const QString httpAddress = camsim.IsUp() ? camsim.HttpAddress(kMac) : QString();
    if (!httpAddress.isEmpty()) {
        baseUrl = QStringLiteral("http://%1").arg(httpAddress).toStdString();
    }
}
