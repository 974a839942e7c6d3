#include "CamsimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

constexpr int kStartMs = 10000;
constexpr int kStopMs = 5000;

QString LogFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("commands.jsonl"));
}

} // namespace

CamsimProcess::CamsimProcess(const QStringList& command, int cameras)
{
    QStringList arguments = command.mid(1);
    arguments << QStringLiteral("--command-log") << LogFile(logDir);
    camsim.setProgram(command.value(0));
    camsim.setArguments(arguments);
    camsim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&camsim, &QProcess::readyReadStandardOutput, &camsim,
                     [this] { TakeOutput(); });
    camsim.start();

    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired() && camsim.state() != QProcess::NotRunning) {
        TakeOutput();
        const auto webServers =
            lines.filter(QRegularExpression(QStringLiteral("^http [0-9a-f:]{17} "))).size();
        if (!lines.filter(QStringLiteral("listening on")).isEmpty() && webServers >= cameras) {
            up = true;
            return;
        }
        camsim.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
}

CamsimProcess::~CamsimProcess()
{
    camsim.terminate();
    if (!camsim.waitForFinished(kStopMs)) {
        camsim.kill();
        camsim.waitForFinished(kStopMs);
    }
}

void CamsimProcess::TakeOutput()
{
    pending += camsim.readAllStandardOutput();
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        lines << QString::fromUtf8(pending.left(end));
        pending.remove(0, end + 1);
    }
}

QString CamsimProcess::HttpAddress(const QString& mac)
{
    TakeOutput();
    const QString prefix = QStringLiteral("http %1 ").arg(mac);
    const QStringList servers = lines.filter(QRegularExpression(QLatin1Char('^') + prefix));
    return servers.isEmpty() ? QString() : servers.back().mid(prefix.size());
}

int CamsimProcess::ProbesHeard()
{
    TakeOutput();
    return static_cast<int>(
        lines.filter(QRegularExpression(QStringLiteral("^probe from "))).size());
}

QString CamsimProcess::Output()
{
    TakeOutput();
    return lines.join(QLatin1Char('\n'));
}

std::vector<CamsimProcess::Command> CamsimProcess::Commands() const
{
    std::vector<Command> commands;
    QFile log(LogFile(logDir));
    if (!log.open(QIODevice::ReadOnly))
        return commands;
    while (!log.atEnd()) {
        const QJsonObject record = QJsonDocument::fromJson(log.readLine()).object();
        Command command;
        command.path = record.value(QStringLiteral("path")).toString();
        command.authorized = record.value(QStringLiteral("authorized")).toBool();
        for (const QJsonValue& param : record.value(QStringLiteral("params")).toArray()) {
            const QJsonArray pair = param.toArray();
            command.params.emplace_back(pair.at(0).toString(), pair.at(1).toString());
        }
        commands.push_back(std::move(command));
    }
    return commands;
}
