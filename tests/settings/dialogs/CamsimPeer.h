#pragma once

#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

// One simulated camera, served by ombrin-camsim on a loopback address of this test process
// with an ephemeral HTTP port, recording every request it receives in its command log.
class CamsimPeer
{
public:
    // `options` are further camsim options, such as "--ddns" "User=alice" or "--auth" "digest".
    explicit CamsimPeer(const QStringList& options);
    ~CamsimPeer();
    CamsimPeer(const CamsimPeer&) = delete;
    CamsimPeer& operator=(const CamsimPeer&) = delete;

    // Empty when the simulator did not come up.
    std::string BaseUrl() const { return baseUrl; }

    struct Command
    {
        QString path;
        std::vector<std::pair<QString, QString>> params; // decoded, in the order sent
        bool authorized = false;
    };
    // The requests the camera has answered so far, oldest first.
    std::vector<Command> Commands() const;

private:
    QTemporaryDir logDir;
    QProcess camsim;
    int discoverySocket = -1;
    std::string baseUrl;
};
