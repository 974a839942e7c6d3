#include "CamsimPeer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 10000;
constexpr int kStopMs = 5000;
const QString kMac = QStringLiteral("00:11:22:33:44:55");

// A loopback address of this process alone, so that parallel tests do not meet on one.
QString LoopbackAddress()
{
    const auto pid = static_cast<unsigned int>(getpid());
    return QStringLiteral("127.%1.%2.%3").arg(1 + pid % 250).arg(pid / 250 % 256).arg(9);
}

// The simulator also answers discovery; it gets an ephemeral port that this socket holds on
// 127.0.0.1 for as long as the simulator runs.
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

} // namespace

CamsimPeer::CamsimPeer(const QStringList& options)
{
    std::uint16_t port = 0;
    discoverySocket = ReserveDiscoveryPort(port);
    const QString address = LoopbackAddress();
    QStringList arguments{QStringLiteral("--http"),
                          QStringLiteral("--camera"),
                          QStringLiteral("%1,%2,255.0.0.0,127.0.0.254,0").arg(kMac, address),
                          QStringLiteral("--bind"),
                          address,
                          QStringLiteral("--port"),
                          QString::number(port),
                          QStringLiteral("--unicast"),
                          QStringLiteral("--command-log"),
                          logDir.filePath(QStringLiteral("commands.jsonl"))};
    arguments << options;
    camsim.setProgram(QStringLiteral(CAMSIM_PATH));
    camsim.setArguments(arguments);
    camsim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies takes its simulator with it.
    camsim.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    camsim.start();

    const QRegularExpression listening(QStringLiteral("^http %1 ([0-9.]+):(\\d+)$").arg(kMac));
    const QDeadlineTimer deadline(kStartMs);
    while (baseUrl.empty() && !deadline.hasExpired() && camsim.state() != QProcess::NotRunning) {
        if (!camsim.canReadLine()) {
            camsim.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            continue;
        }
        const QString line = QString::fromUtf8(camsim.readLine()).trimmed();
        const QRegularExpressionMatch match = listening.match(line);
        if (match.hasMatch()) {
            baseUrl = QStringLiteral("http://%1:%2")
                          .arg(match.captured(1), match.captured(2))
                          .toStdString();
        }
    }
}

CamsimPeer::~CamsimPeer()
{
    camsim.terminate();
    if (!camsim.waitForFinished(kStopMs)) {
        camsim.kill();
        camsim.waitForFinished(kStopMs);
    }
    if (discoverySocket >= 0) {
        close(discoverySocket);
    }
}

std::vector<CamsimPeer::Command> CamsimPeer::Commands() const
{
    std::vector<Command> commands;
    QFile log(logDir.filePath(QStringLiteral("commands.jsonl")));
    if (!log.open(QIODevice::ReadOnly)) {
        return commands;
    }
    while (!log.atEnd()) {
        const QJsonObject record = QJsonDocument::fromJson(log.readLine()).object();
        Command command;
        command.path = record.value(QStringLiteral("path")).toString();
        command.authorized = record.value(QStringLiteral("authorized")).toBool();
        const QJsonArray params = record.value(QStringLiteral("params")).toArray();
        for (const auto& param : params) {
            const QJsonArray pair = param.toArray();
            command.params.emplace_back(pair.at(0).toString(), pair.at(1).toString());
        }
        commands.push_back(std::move(command));
    }
    return commands;
}
