// Time from a program's start to its window shown: the finder window beside a bare QDialog of
// the same size, started alternately in the same run.
#include "CredentialsDialog.h"
#include "DiscoveryEndpoint.h"
#include "QuarnDlg.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A port that is free on loopback now.
std::uint16_t FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Prints the window's size and quits at its first paint.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* window = static_cast<QWidget*>(watched);
            std::printf("shown %dx%d\n", window->width(), window->height());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }
};

int RunChild(int argc, char* argv[], const QString& mode)
{
    QApplication application(argc, argv);
    FirstPaint firstPaint;
    if (mode == QStringLiteral("finder")) {
        // The real receive thread, kept on loopback.
        SetDiscoveryEndpoint({FreeLoopbackPort(), "127.0.0.1"});
        CredentialsDialog credentialsPrompt;
        CQuarnDlg dialog(credentialsPrompt);
        dialog.installEventFilter(&firstPaint);
        dialog.show();
        return application.exec();
    }
    QDialog dialog;
    const QStringList size = mode.mid(5).split(QLatin1Char('x'));
    dialog.setFixedSize(size.value(0).toInt(), size.value(1).toInt());
    dialog.installEventFilter(&firstPaint);
    dialog.show();
    return application.exec();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 2 && QByteArray(argv[1]) == "--child") {
        return RunChild(argc, argv, QString::fromLatin1(argv[2]));
    }

    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const QString self = QCoreApplication::applicationFilePath();
    QString size;
    auto timeOne = [&](const QString& mode) {
        QProcess child;
        QElapsedTimer clock;
        clock.start();
        child.start(self, {QStringLiteral("--child"), mode});
        child.waitForReadyRead(30000);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const QByteArray line = child.readLine().trimmed();
        child.waitForFinished(30000);
        if (size.isEmpty() && line.startsWith("shown ")) {
            size = QString::fromLatin1(line.mid(6));
        }
        return ms;
    };
    timeOne(QStringLiteral("finder"));
    std::vector<double> finder;
    std::vector<double> bare;
    for (int i = 0; i < runs; ++i) {
        finder.push_back(timeOne(QStringLiteral("finder")));
        bare.push_back(timeOne(QStringLiteral("bare:") + size));
    }
    const double finderMs = Median(finder);
    const double bareMs = Median(bare);
    std::printf("window %s, %d runs each, median time to first paint: finder %.1f ms, bare "
                "QDialog %.1f ms, ratio %.2f\n",
                qPrintable(size), runs, finderMs, bareMs, finderMs / bareMs);
    return 0;
}
