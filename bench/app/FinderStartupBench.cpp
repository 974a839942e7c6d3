// Time from a program's start to its window's first frame drawn: the finder window beside a
// bare QDialog of the same size that shows the same help text and list, started alternately in
// the same run. Runs on whatever platform QT_QPA_PLATFORM names (offscreen, or xcb under Xvfb).
// Beside the wall-clock time, the CPU time the program took until then: on a loaded machine the
// wall-clock time is much the scheduler's.
#include "AdvanceCfg.h"
#include "CredentialsDialog.h"
#include "DiscoveryEndpoint.h"
#include "QuarnDlg.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kHelpText = QStringLiteral(
    "This dialog displays the Ombrin(s) connected to your internal network. Double-click on the "
    "IP address to open that Ombrin’s user interface in your web browser.");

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

// Prints the window's size and quits once its first frame is drawn. The window's own paint
// event comes before its children's, which draw its text and may first have to load the
// fonts; the queued quit runs only after the whole frame has been drawn and flushed.
class FirstFrame : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            auto* window = static_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(
                window,
                [window] {
                    rusage usage{};
                    getrusage(RUSAGE_SELF, &usage);
                    const double cpuMs =
                        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
                    std::printf("shown %dx%d cpu %.2f\n", window->width(), window->height(), cpuMs);
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool painted = false;
};

int RunChild(int argc, char* argv[], const QString& mode)
{
    QApplication application(argc, argv);
    FirstFrame firstFrame;
    if (mode.startsWith(QStringLiteral("finder"))) {
        // The real receive thread, kept on loopback.
        SetDiscoveryEndpoint({FreeLoopbackPort(), "127.0.0.1"});
        CredentialsDialog credentialsPrompt;
        // "finder-eager" builds the settings windows with the finder, as it did before they
        // were made at their first opening.
        std::optional<CAdvanceCfg> advanceCfg;
        if (mode == QStringLiteral("finder-eager")) {
            advanceCfg.emplace(credentialsPrompt, nullptr);
        }
        CQuarnDlg dialog(credentialsPrompt);
        dialog.installEventFilter(&firstFrame);
        dialog.show();
        return application.exec();
    }
    QDialog dialog;
    const QStringList size = mode.mid(5).split(QLatin1Char('x'));
    dialog.setFixedSize(size.value(0).toInt(), size.value(1).toInt());
    // The finder's visible part in its font, at its place: the table, the help text and Refresh.
    dialog.setFont(QFont(QStringLiteral("Arial Narrow"), 12));
    auto* list = new QTableView(&dialog);
    list->setGeometry(32, 11, 224, 193);
    auto* help = new QLabel(kHelpText, &dialog);
    help->setWordWrap(true);
    help->setGeometry(34, 220, 220, 128);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), &dialog);
    refresh->setGeometry(92, 319, 100, 32);
    dialog.installEventFilter(&firstFrame);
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
    // The CPU time of each run, by mode.
    std::map<QString, std::vector<double>> cpu;
    auto timeOne = [&](const QString& mode) {
        QProcess child;
        QElapsedTimer clock;
        clock.start();
        child.start(self, {QStringLiteral("--child"), mode});
        child.waitForReadyRead(30000);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const QByteArray line = child.readLine().trimmed();
        child.waitForFinished(30000);
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words[0] == "shown") {
            if (size.isEmpty()) {
                size = QString::fromLatin1(words[1]);
            }
            cpu[mode.section(QLatin1Char(':'), 0, 0)].push_back(words[3].toDouble());
        }
        return ms;
    };
    timeOne(QStringLiteral("finder"));
    cpu.clear();
    std::vector<double> finder;
    std::vector<double> eager;
    std::vector<double> bare;
    for (int i = 0; i < runs; ++i) {
        finder.push_back(timeOne(QStringLiteral("finder")));
        eager.push_back(timeOne(QStringLiteral("finder-eager")));
        bare.push_back(timeOne(QStringLiteral("bare:") + size));
    }
    const double finderMs = Median(finder);
    const double eagerMs = Median(eager);
    const double bareMs = Median(bare);
    std::printf("window %s, %d runs each, median time to first frame: finder %.1f ms (ratio "
                "%.2f), finder with the settings windows built at start %.1f ms (ratio %.2f), "
                "bare QDialog %.1f ms\n",
                qPrintable(size), runs, finderMs, finderMs / bareMs, eagerMs, eagerMs / bareMs,
                bareMs);
    const double finderCpu = Median(cpu[QStringLiteral("finder")]);
    const double eagerCpu = Median(cpu[QStringLiteral("finder-eager")]);
    const double bareCpu = Median(cpu[QStringLiteral("bare")]);
    std::printf("median CPU time to first frame: finder %.1f ms (ratio %.2f), finder with the "
                "settings windows built at start %.1f ms (ratio %.2f), bare QDialog %.1f ms\n",
                finderCpu, finderCpu / bareCpu, eagerCpu, eagerCpu / bareCpu, bareCpu);
    return 0;
}
