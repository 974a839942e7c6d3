#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>
#include <utility>
#include <vector>

// ombrin-camsim as a child process that records every HTTP request in a command log of its own,
// and whose output is read as it comes, so that the probes it hears can be counted. Started with
// posix_spawn: ThreadSanitizer does not support a fork from a process that runs threads.
class CamsimProcess
{
public:
    // Starts `command` (the simulator, possibly behind a launcher such as "ip netns exec NS")
    // with a command log added, and waits up to 10 s for the "listening on" line and one
    // "http" line per camera.
    CamsimProcess(const QStringList& command, int cameras);
    ~CamsimProcess();
    CamsimProcess(const CamsimProcess&) = delete;
    CamsimProcess& operator=(const CamsimProcess&) = delete;

    bool IsUp() const { return up; }
    // "IP:PORT" of the camera's web server as last printed, empty when unknown.
    QString HttpAddress(const QString& mac);
    // Probes the simulator has printed so far.
    int ProbesHeard();
    // Everything it printed, for failure messages.
    QString Output();

    struct Command
    {
        QString mac; // of the camera that answered
        QString path;
        std::vector<std::pair<QString, QString>> params; // decoded, in the order sent
        bool authorized = false;
    };
    // The requests the simulator has answered, oldest first.
    std::vector<Command> Commands() const;

private:
    // Reads what has arrived, waiting up to `waitMs` for the first bytes; false at its end.
    bool TakeOutput(int waitMs = 0);

    QTemporaryDir logDir;
    pid_t pid = -1;
    int output = -1;
    QByteArray pending;
    QStringList lines;
    bool up = false;
};
