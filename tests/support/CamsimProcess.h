#pragma once

#include "ChildProcess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <vector>

// ombrin-camsim as a child process that records every HTTP request in a command log of its own,
// and whose output is read as it comes, so that the probes it hears can be counted.
class CamsimProcess
{
public:
    // Starts `command` (the simulator, possibly behind a launcher such as "ip netns exec NS")
    // with a command log added, and waits up to 10 s for the "listening on" line and one
    // "http" line per camera.
    CamsimProcess(const QStringList& command, int cameras);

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
    // The lines printed so far that match `pattern`.
    QStringList LinesMatching(const QString& pattern);

    QTemporaryDir logDir;
    ChildProcess camsim;
    bool up = false;
};
