/*
 * Runs the simulator as a child whose standard output is a pipe, and gathers what it prints into
 * whole lines that the queries search. The constructor reads the pipe until the expected start
 * lines have come, the output ends or the time is up; the destructor reads on to learn when the
 * child ends. The requests come another way: Commands() parses them from the log file in the
 * temporary directory.
 */
#include "CamsimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
    // setpriv asks the kernel to end the simulator when this test dies, however it dies.
    QStringList arguments{QStringLiteral("setpriv"), QStringLiteral("--pdeathsig"),
                          QStringLiteral("TERM"), QStringLiteral("--")};
    arguments << command << QStringLiteral("--command-log") << LogFile(logDir);
    std::vector<std::string> argv;
    for (const QString& argument : arguments) {
        argv.push_back(argument.toStdString());
    }
    // posix_spawnp wants writable, null-terminated pointers. They point into the strings of argv,
    // which must be complete by now: a later push_back could move them.
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        // pid and output are still -1 here, so IsUp() is false and the destructor has nothing to
        // end or close.
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made on standard output is without O_CLOEXEC; both original descriptors keep it and
    // close in the new program.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // With this end left open here, read() would never report the end of the child's output.
    close(fds[1]);
    output = fds[0];
    fcntl(output, F_SETFL, O_NONBLOCK);

    const QDeadlineTimer deadline(kStartMs);
    while (pid > 0 && !deadline.hasExpired()) {
        const bool open = TakeOutput(static_cast<int>(deadline.remainingTime()));
        // 17 characters make a MAC address as printed: six pairs of digits and five colons.
        const auto webServers =
            lines.filter(QRegularExpression(QStringLiteral("^http [0-9a-f:]{17} "))).size();
        if (!lines.filter(QStringLiteral("listening on")).isEmpty() && webServers >= cameras) {
            up = true;
            return;
        }
        if (!open) {
            return;
        }
    }
}

CamsimProcess::~CamsimProcess()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Its output ends when it does.
        const QDeadlineTimer deadline(kStopMs);
        while (!deadline.hasExpired() && TakeOutput(static_cast<int>(deadline.remainingTime()))) {
        }
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
        }
        // Reaps the child whichever signal ended it, so that no zombie stays.
        waitpid(pid, nullptr, 0);
    }
    if (output >= 0) {
        close(output);
    }
}

bool CamsimProcess::TakeOutput(int waitMs)
{
    if (output < 0) {
        return false;
    }
    pollfd ready{output, POLLIN, 0};
    if (poll(&ready, 1, waitMs) != 1) {
        // Nothing came in time, which is not the end: the caller's own deadline decides when to
        // give up.
        return true;
    }
    bool open = true;
    for (;;) {
        char block[4096];
        const ssize_t size = read(output, block, sizeof block);
        if (size <= 0) {
            // A read of 0 is the end of the pipe; a negative one, as when the pipe is empty for
            // now, leaves it open.
            open = size < 0;
            break;
        }
        pending.append(block, size);
    }
    // A line cut off at the end of a read stays in pending until its newline comes.
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        lines << QString::fromUtf8(pending.left(end));
        pending.remove(0, end + 1);
    }
    return open;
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
    if (!log.open(QIODevice::ReadOnly)) {
        return commands;
    }
    while (!log.atEnd()) {
        const QJsonObject record = QJsonDocument::fromJson(log.readLine()).object();
        Command command;
        command.mac = record.value(QStringLiteral("mac")).toString();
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
