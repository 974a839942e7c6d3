#include "CamsimPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kMac = QStringLiteral("00:11:22:33:44:55");

// A loopback address of this process alone, so that parallel tests do not meet on one.
QString LoopbackAddress()
{
    const auto pid = static_cast<unsigned int>(getpid());
    return QStringLiteral("127.%1.%2.%3").arg(1 + pid % 250).arg(pid / 250 % 256).arg(9);
}

// An ephemeral UDP port on 127.0.0.1, held by the returned socket.
int ReserveDiscoveryPort(std::uint16_t& port)
{
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (udp >= 0 && bind(udp, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    return udp;
}

QStringList CamsimCommand(int& discoverySocket, const QStringList& options)
{
    std::uint16_t port = 0;
    discoverySocket = ReserveDiscoveryPort(port);
    const QString address = LoopbackAddress();
    return QStringList{QStringLiteral(CAMSIM_PATH),
                       QStringLiteral("--http"),
                       QStringLiteral("--camera"),
                       QStringLiteral("%1,%2,255.0.0.0,127.0.0.254,0").arg(kMac, address),
                       QStringLiteral("--bind"),
                       address,
                       QStringLiteral("--port"),
                       QString::number(port),
                       QStringLiteral("--unicast")} +
           options;
}

} // namespace

CamsimPeer::CamsimPeer(const QStringList& options)
    : camsim(CamsimCommand(discoverySocket, options), 1)
{
    const QString httpAddress = camsim.IsUp() ? camsim.HttpAddress(kMac) : QString();
    if (!httpAddress.isEmpty()) {
        baseUrl = QStringLiteral("http://%1").arg(httpAddress).toStdString();
    }
}

CamsimPeer::~CamsimPeer()
{
    if (discoverySocket >= 0) {
        close(discoverySocket);
    }
}
