/*
 * Starts the simulator with a command log in a temporary folder, then answers questions about it
 * from two sources. LinesMatching drains what has been printed and searches all of it afresh;
 * start-up, HttpAddress, ProbesHeard and Output rest on it. Commands reads the log file instead.
 * The folder has to exist before the child starts, because the log path goes into its command
 * line, so logDir is declared ahead of camsim.
 */
#include "CamsimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <string>

namespace {

constexpr int kStartMs = 10000;

QString LogFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("commands.jsonl"));
}

std::vector<std::string> WithCommandLog(const QStringList& command, const QTemporaryDir& logDir)
{
    std::vector<std::string> argv;
    for (const QString& argument : command) {
        argv.push_back(argument.toStdString());
    }
    argv.push_back("--command-log");
    argv.push_back(LogFile(logDir).toStdString());
    return argv;
}

} // namespace

CamsimProcess::CamsimProcess(const QStringList& command, int cameras)
    : camsim(WithCommandLog(command, logDir))
{
    const QDeadlineTimer deadline(kStartMs);
    // Output may come in pieces, so both conditions are tested again after each read, and before
    // the end of output is, so that lines from the last read still count. When time runs out
    // first, up stays false.
    while (camsim.Started() && !deadline.hasExpired()) {
        const bool open = camsim.ReadOutput(std::chrono::milliseconds(deadline.remainingTime()));
        // A MAC such as 00:11:22:33:44:55 has 17 characters: twelve lower-case hex digits and five
        // colons.
        const auto webServers = LinesMatching(QStringLiteral("^http [0-9a-f:]{17} ")).size();
        if (!LinesMatching(QStringLiteral("listening on")).isEmpty() && webServers >= cameras) {
            up = true;
            return;
        }
        if (!open) {
            return;
        }
    }
}

QStringList CamsimProcess::LinesMatching(const QString& pattern)
{
    camsim.ReadOutput();
    const QRegularExpression expression(pattern);
    QStringList matching;
    for (const std::string& line : camsim.Lines()) {
        const QString text = QString::fromStdString(line);
        if (expression.match(text).hasMatch()) {
            matching << text;
        }
    }
    return matching;
}

QString CamsimProcess::HttpAddress(const QString& mac)
{
    const QString prefix = QStringLiteral("http %1 ").arg(mac);
    const QStringList servers = LinesMatching(QLatin1Char('^') + prefix);
    return servers.isEmpty() ? QString() : servers.back().mid(prefix.size());
}

int CamsimProcess::ProbesHeard()
{
    return static_cast<int>(LinesMatching(QStringLiteral("^probe from ")).size());
}

QString CamsimProcess::Output()
{
    return LinesMatching(QString()).join(QLatin1Char('\n'));
}

std::vector<CamsimProcess::Command> CamsimProcess::Commands() const
{
    std::vector<Command> commands;
    QFile log(LogFile(logDir));
    // A log that cannot be opened counts as no requests.
    if (!log.open(QIODevice::ReadOnly)) {
        return commands;
    }
    while (!log.atEnd()) {
        const QJsonObject record = QJsonDocument::fromJson(log.readLine()).object();
        Command command;
        command.mac = record.value(QStringLiteral("mac")).toString();
        command.path = record.value(QStringLiteral("path")).toString();
        command.authorized = record.value(QStringLiteral("authorized")).toBool();
        // Parameters come as an array of pairs, which keeps their order and repeated names.
        for (const QJsonValue& param : record.value(QStringLiteral("params")).toArray()) {
            const QJsonArray pair = param.toArray();
            command.params.emplace_back(pair.at(0).toString(), pair.at(1).toString());
        }
        commands.push_back(std::move(command));
    }
    return commands;
}
