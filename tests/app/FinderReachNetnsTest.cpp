#include "AddressTyping.h"
#include "AsAUser.h"
#include "CameraRowsModel.h"
#include "CamsimProcess.h"
#include "ChildProcess.h"
#include "FinderWindowTest.h"
#include "IpAddressCtrl.h"
#include "MessageBox.h"
#include "ModalWindow.h"
#include "NetworkSettingsDlg.h"
#include "QuarnDlg.h"
#include "ScriptedCredentialsPrompt.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kCameraMac = QStringLiteral("02:00:00:00:01:68");
const QString kReachAction = QStringLiteral("Reach from this computer…");
// The helper probes a few candidates and a camera may take a probe round to answer again.
constexpr int kReachWaitMs = 20000;
constexpr int kHttpWaitMs = 3000;

QString Environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// The simulator in `ns`, with one camera at `at` ("MAC,IP,NETMASK,GATEWAY") on port 80.
std::unique_ptr<CamsimProcess> StartCamsim(const QString& ns, const QString& at)
{
    const QStringList command{QStringLiteral("ip"),        QStringLiteral("netns"),
                              QStringLiteral("exec"),      ns,
                              Environment("QUARN_CAMSIM"), QStringLiteral("--http"),
                              QStringLiteral("--camera"),  at + QStringLiteral(",80")};
    return std::make_unique<CamsimProcess>(command, 1);
}

// The camera outside the computer's subnets, in the camera's namespace.
std::unique_ptr<CamsimProcess> StartOutsideCamera()
{
    return StartCamsim(Environment("QUARN_CAMERA_NS"),
                       kCameraMac + QStringLiteral(",198.51.100.168,255.255.255.0,198.51.100.1"));
}

// Started through ChildProcess, not QProcess: ThreadSanitizer does not support a fork from a
// process that runs threads.
QString Output(const std::vector<std::string>& command)
{
    ChildProcess process(command);
    QString output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHttpWaitMs);
    while (process.Started() && std::chrono::steady_clock::now() < deadline &&
           process.ReadOutput(std::chrono::milliseconds(100))) {
    }
    for (const std::string& line : process.Lines()) {
        output += QString::fromStdString(line) + QLatin1Char('\n');
    }
    process.ExitStatus();
    return output;
}

// This computer's addresses, routes and neighbour entries: what ombrin-reach may change.
QString NetworkState()
{
    return Output({"ip", "-4", "-o", "address", "show"}) +
           Output({"ip", "-4", "route", "show", "table", "all"}) +
           Output({"ip", "-4", "neigh", "show"});
}

// The seconds left of the valid lifetime of this computer's address `ip`; -1 when it has none.
int ValidLifetime(const QString& ip)
{
    const QString marker = QStringLiteral(" valid_lft ");
    for (const QString& line :
         Output({"ip", "-4", "-o", "address", "show"}).split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(marker);
        if (line.contains(QStringLiteral(" inet ") + ip + QLatin1Char('/')) && at >= 0) {
            return line.mid(at + marker.size()).section(QStringLiteral("sec"), 0, 0).toInt();
        }
    }
    return -1;
}

// GET / from `ip` port 80, as the browser does: whether the first byte of an answer came.
bool FirstByteOfPage(const QString& ip)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(80);
    inet_pton(AF_INET, ip.toLatin1().constData(), &address.sin_addr);
    bool answered = false;
    pollfd end{fd, POLLOUT, 0};
    if ((connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
         errno == EINPROGRESS) &&
        poll(&end, 1, kHttpWaitMs) == 1 && (end.revents & POLLOUT) != 0) {
        const QByteArray request = "GET / HTTP/1.0\r\nHost: " + ip.toLatin1() + "\r\n\r\n";
        end.events = POLLIN;
        char first = 0;
        answered = send(fd, request.constData(), static_cast<std::size_t>(request.size()),
                        MSG_NOSIGNAL) == request.size() &&
                   poll(&end, 1, kHttpWaitMs) == 1 && recv(fd, &first, 1, 0) == 1;
    }
    close(fd);
    return answered;
}

// The requests for the web page the simulator has answered.
int PageRequests(const CamsimProcess& camsim)
{
    int pages = 0;
    for (const CamsimProcess::Command& command : camsim.Commands()) {
        pages += command.path == QStringLiteral("/") ? 1 : 0;
    }
    return pages;
}

} // namespace

// The finder in the computer's namespace of netns-reach-lan.sh (192.0.2.1/24 on lan0), with its
// real receive thread and ombrin-reach from the build tree, run directly as root in there;
// cameras in their own namespaces. Run by reach-e2e.sh, which makes the LAN and removes it.
class FinderReachNetnsTest : public FinderWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void cameraOutsideTheSubnetIsReachedAndMovedIn();
    void cameraSharingItsAddressIsReachedByItsMac();
    void cameraWithoutAFreeAddressInItsSubnetSaysWhy();
    void refreshWhileTheCameraIsBeingReachedLeavesNothing();
    void addressThatLapsedIsSaidAndWhatIsLeftGoes();
    void passwordThatPkexecRefusedIsSaid();
    // Last: it ends the finder.
    void whatReachesTheCameraGoesWithTheFinder();

private:
    int rowOfMac(const QString& mac) const;
    QString toolTip(int row) const;
    // Right click on the row, "Reach from this computer…", and OK; the question asked.
    QString reachRow(int row);
    // Starts the camera outside the computer's subnets, lists it and reaches it from its row;
    // whether all of it worked.
    bool reachOutsideCamera(std::unique_ptr<CamsimProcess>& camsim);
    // Whether the row's note says that its camera is reached.
    bool noteSaysReached(int row) const
    {
        return list()
            ->model()
            ->index(row, kNotesColumn)
            .data()
            .toString()
            .startsWith(QStringLiteral("Reached "));
    }

    ScriptedCredentialsPrompt credentials;
};

void FinderReachNetnsTest::initTestCase()
{
    if (Environment("QUARN_CAMERA_NS").isEmpty() || Environment("QUARN_CAMSIM").isEmpty()) {
        QSKIP("runs inside the computer's namespace of reach-e2e.sh");
    }
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    dialog = std::make_unique<CQuarnDlg>(credentials);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
}

void FinderReachNetnsTest::init()
{
    MessageBox::clearRecorded();
    openedUrls.clear();
}

void FinderReachNetnsTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

int FinderReachNetnsTest::rowOfMac(const QString& mac) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (list()->model()->index(row, kMacColumn).data().toString() == mac) {
            return row;
        }
    }
    return -1;
}

QString FinderReachNetnsTest::toolTip(int row) const
{
    return list()->model()->index(row, kAddressColumn).data(Qt::ToolTipRole).toString();
}

QString FinderReachNetnsTest::reachRow(int row)
{
    rightClick(rowRect(row).center());
    auto* menu = dialog->findChild<QMenu*>(QStringLiteral("cameraMenu"));
    if (menu == nullptr || !QTest::qWaitFor([menu] { return menu->isVisible(); })) {
        return {};
    }
    MessageBox::setNextAnswer(MessageBox::Ok);
    choose(menu, kReachAction);
    const QStringList asked = MessageBox::recordedTexts();
    return asked.isEmpty() ? QString() : asked.back();
}

bool FinderReachNetnsTest::reachOutsideCamera(std::unique_ptr<CamsimProcess>& camsim)
{
    camsim = StartOutsideCamera();
    if (!camsim->IsUp() || !refreshUntilRows(1)) {
        qWarning("%s", qPrintable(camsim->Output()));
        return false;
    }
    return !reachRow(0).isEmpty() &&
           QTest::qWaitFor([this] { return noteSaysReached(0); }, kReachWaitMs);
}

void FinderReachNetnsTest::cameraOutsideTheSubnetIsReachedAndMovedIn()
{
    const QString before = NetworkState();
    const auto camsim = StartOutsideCamera();
    QVERIFY2(camsim->IsUp(), qPrintable(camsim->Output()));
    QVERIFY2(refreshUntilRows(1), qPrintable(camsim->Output()));
    QCOMPARE(rowText(0), QStringLiteral("198.51.100.168"));
    QVERIFY(toolTip(0).contains(QStringLiteral("outside this computer's networks on lan0")));

    QElapsedTimer confirmed;
    confirmed.start();
    const QString question = reachRow(0);
    // What is added, on which card and for how long.
    for (const char* said :
         {"on card lan0", "a temporary address in 198.51.100.0/24",
          "a route to 198.51.100.168 alone",
          "to the camera with MAC address 02:00:00:00:01:68 alone", "They last 10 minutes"}) {
        QVERIFY2(question.contains(QString::fromUtf8(said)), qPrintable(question));
    }
    // The column says it short; the tooltip and screen readers say all of it.
    QTRY_COMPARE_WITH_TIMEOUT(list()->model()->index(0, kNotesColumn).data().toString(),
                              QStringLiteral("Reached through 198.51.100.254"), kReachWaitMs);
    const QString note = QStringLiteral(
        "Reached from this computer through the temporary address 198.51.100.254 on lan0.");
    QVERIFY2(toolTip(0).endsWith(QLatin1Char('\n') + note), qPrintable(toolTip(0)));
    QCOMPARE(list()->model()->index(0, kAddressColumn).data(Qt::AccessibleDescriptionRole),
             QVariant(note));

    // The web page opens, and reaches the camera.
    doubleClickRow(0);
    QTRY_COMPARE(openedUrls, QStringList{QStringLiteral("http://198.51.100.168")});
    QVERIFY(FirstByteOfPage(QStringLiteral("198.51.100.168")));
    qInfo("from the confirmation to the first byte of the page: %lld ms", confirmed.elapsed());
    QTRY_COMPARE(PageRequests(*camsim), 1);

    // While the finder reaches the camera it renews the address before its lifetime runs out;
    // here after a second instead of five minutes, once the lifetime has gone down.
    const QString temporary = QStringLiteral("198.51.100.254");
    const int full = ValidLifetime(temporary);
    QVERIFY2(full > 0, qPrintable(NetworkState()));
    QTRY_VERIFY_WITH_TIMEOUT(ValidLifetime(temporary) < full - 1, 5000);
    // Neighbour entries of other hosts change state by themselves, so addresses and routes only.
    static const QRegularExpression lifetimes(QStringLiteral("valid_lft \\d+sec"));
    const auto addressesAndRoutes = [] {
        QString state = Output({"ip", "-4", "-o", "address", "show"});
        state += Output({"ip", "-4", "route", "show", "table", "all"});
        return state.replace(lifetimes, {});
    };
    const QString reached = addressesAndRoutes();
    auto* renewal = dialog->findChild<QTimer*>(QStringLiteral("reachRenewTimer"));
    QVERIFY(renewal != nullptr && renewal->isActive());
    const std::chrono::milliseconds interval = renewal->intervalAsDuration();
    renewal->setInterval(std::chrono::seconds(1));
    QTRY_VERIFY_WITH_TIMEOUT(ValidLifetime(temporary) >= full - 1, kReachWaitMs);
    renewal->setInterval(interval);
    // The same address and route, only the lifetime renewed.
    QCOMPARE(addressesAndRoutes(), reached);

    // Network settings says how the camera is reached, and moves it into the card's subnet.
    rightClick(rowRect(0).center());
    auto* menu = dialog->findChild<QMenu*>(QStringLiteral("cameraMenu"));
    QVERIFY(menu != nullptr);
    QTRY_VERIFY(menu->isVisible());
    bool noted = false;
    bool offered = true;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        noted = ControlOf<QLabel>(window, "subnetNote").text() == note;
        offered = ControlOf<QPushButton>(window, "reachButton").isVisible();
        TypeAddress(ControlOf<IpAddressCtrl>(window, "ipAddress"), QStringLiteral("192.0.2.20"));
        TypeAddress(ControlOf<IpAddressCtrl>(window, "gatewayAddress"),
                    QStringLiteral("192.0.2.1"));
        MessageBox::setNextAnswer(MessageBox::Ok);
        auto& submit = ControlOf<QPushButton>(window, "submitButton");
        QTest::mouseClick(&submit, Qt::LeftButton, {}, submit.rect().center());
    });
    choose(menu, QStringLiteral("Network settings…"));
    QVERIFY(noted);
    QVERIFY(!offered);
    QVERIFY2(MessageBox::recordedTexts().endsWith(QStringLiteral("Save setting Success!      ")),
             qPrintable(MessageBox::recordedTexts().join(QLatin1Char('|'))));

    // The row follows, and what reached the camera is gone at once.
    QTRY_COMPARE_WITH_TIMEOUT(rowText(0), QStringLiteral("192.0.2.20"), kReachWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(NetworkState(), before, kReachWaitMs);
    QVERIFY(list()->model()->index(0, kNotesColumn).data().toString().isEmpty());
    QVERIFY(!toolTip(0).contains(QStringLiteral("Reached")));
    QVERIFY(QDir(Environment("OMBRIN_REACH_RECORDS")).isEmpty());
}

void FinderReachNetnsTest::cameraSharingItsAddressIsReachedByItsMac()
{
    const QString before = NetworkState();
    const QStringList namespaces = Environment("QUARN_SHARED_NS").split(QLatin1Char(' '));
    QCOMPARE(namespaces.size(), 2);
    const QString firstMac = QStringLiteral("02:00:00:00:02:68");
    const QString chosenMac = QStringLiteral("02:00:00:00:03:68");
    const QString at = QStringLiteral(",192.0.2.50,255.255.255.0,192.0.2.254");
    const auto first = StartCamsim(namespaces[0], firstMac + at);
    const auto chosen = StartCamsim(namespaces[1], chosenMac + at);
    QVERIFY2(first->IsUp(), qPrintable(first->Output()));
    QVERIFY2(chosen->IsUp(), qPrintable(chosen->Output()));
    QVERIFY(refreshUntilRows(2));
    const int row = rowOfMac(chosenMac);
    QVERIFY(row >= 0);
    QTRY_VERIFY(toolTip(row).contains(QStringLiteral("Another camera reports the same address")));

    const QString question = reachRow(row);
    QVERIFY2(question.contains(QStringLiteral("on card lan0")), qPrintable(question));
    QVERIFY2(
        question.contains(QStringLiteral("to the camera with MAC address %1 alone").arg(chosenMac)),
        qPrintable(question));
    QTRY_COMPARE_WITH_TIMEOUT(list()->model()->index(row, kNotesColumn).data().toString(),
                              QStringLiteral("Reached by its MAC address"), kReachWaitMs);
    QVERIFY(toolTip(row).endsWith(QStringLiteral(
        "\nReached from this computer by its MAC address, through a neighbour entry on lan0.")));
    // The other camera at that address is still flagged.
    QVERIFY(toolTip(1 - row).contains(QStringLiteral("Another camera reports the same address")));

    // Every request for the page reaches the chosen camera, none the other.
    doubleClickRow(row);
    QTRY_COMPARE(openedUrls, QStringList{QStringLiteral("http://192.0.2.50")});
    constexpr int kPages = 3;
    for (int page = 0; page < kPages; ++page) {
        QVERIFY(FirstByteOfPage(QStringLiteral("192.0.2.50")));
    }
    QTRY_COMPARE(PageRequests(*chosen), kPages);
    QCOMPARE(PageRequests(*first), 0);

    // Refresh takes the neighbour entry away.
    QTest::mouseClick(control<QPushButton>("refreshButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(NetworkState(), before, kReachWaitMs);
    QTRY_COMPARE(rowCount(), 2);
    for (int shown = 0; shown < rowCount(); ++shown) {
        QVERIFY(!toolTip(shown).contains(QStringLiteral("Reached")));
    }
    QVERIFY(QDir(Environment("OMBRIN_REACH_RECORDS")).isEmpty());
}

void FinderReachNetnsTest::cameraWithoutAFreeAddressInItsSubnetSaysWhy()
{
    // Another host answers ARP for every address the helper tries.
    const QString other = Environment("QUARN_OTHER_NS");
    QStringList taken;
    for (int host = 247; host <= 254; ++host) {
        taken << QStringLiteral("198.51.100.%1/24").arg(host);
    }
    const auto give = [&](const char* change) {
        for (const QString& address : taken) {
            Output({"ip", "-n", other.toStdString(), "address", change, address.toStdString(),
                    "dev", "lan0"});
        }
    };
    give("add");
    const auto freed = qScopeGuard([&] { give("del"); });
    const QString before = NetworkState();
    const auto camsim = StartOutsideCamera();
    QVERIFY2(camsim->IsUp(), qPrintable(camsim->Output()));
    QVERIFY2(refreshUntilRows(1), qPrintable(camsim->Output()));

    QVERIFY(!reachRow(0).isEmpty());
    MessageBox::setNextAnswer(MessageBox::Ok);
    QTRY_COMPARE_WITH_TIMEOUT(MessageBox::recordedTexts().size(), 2, kReachWaitMs);
    const QString failure = MessageBox::recordedTexts().back();
    QVERIFY2(failure.startsWith(QStringLiteral(
                 "The camera at 198.51.100.168 could not be reached from lan0: no free address")),
             qPrintable(failure));
    QCOMPARE(NetworkState(), before);
    QVERIFY(toolTip(0).contains(QStringLiteral("outside this computer's networks on lan0")));
    QVERIFY(!toolTip(0).contains(QStringLiteral("Reached")));

    // It is offered again, for when the subnet has room.
    rightClick(rowRect(0).center());
    auto* menu = dialog->findChild<QMenu*>(QStringLiteral("cameraMenu"));
    QVERIFY(menu != nullptr);
    QTRY_VERIFY(menu->isVisible());
    bool offered = false;
    for (const QAction* action : menu->actions()) {
        offered |= action->isVisible() && action->text().remove(QLatin1Char('&')) == kReachAction;
    }
    menu->hide();
    QVERIFY(offered);
}

void FinderReachNetnsTest::refreshWhileTheCameraIsBeingReachedLeavesNothing()
{
    const QString before = NetworkState();
    const auto camsim = StartOutsideCamera();
    QVERIFY2(camsim->IsUp(), qPrintable(camsim->Output()));
    QVERIFY2(refreshUntilRows(1), qPrintable(camsim->Output()));
    QVERIFY(!reachRow(0).isEmpty());
    // The helper is still probing for a free address.
    QTest::mouseClick(control<QPushButton>("refreshButton"), Qt::LeftButton);
    QTRY_COMPARE(rowCount(), 1);
    // Offered again at once; the helper's runs follow one another, so once the camera is
    // reached again the first run and its removal are over.
    QVERIFY(!reachRow(0).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(noteSaysReached(0), kReachWaitMs);
    QTest::mouseClick(control<QPushButton>("refreshButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(NetworkState(), before, kReachWaitMs);
    QVERIFY(QDir(Environment("OMBRIN_REACH_RECORDS")).isEmpty());
    QTRY_COMPARE(rowCount(), 1);
    QVERIFY(!toolTip(0).contains(QStringLiteral("Reached")));
    QCOMPARE(MessageBox::recordedTexts().size(), 2);
}

void FinderReachNetnsTest::addressThatLapsedIsSaidAndWhatIsLeftGoes()
{
    const QString before = NetworkState();
    std::unique_ptr<CamsimProcess> camsim;
    QVERIFY(reachOutsideCamera(camsim));
    // The address goes behind the finder's back, as when the computer sleeps past its lifetime;
    // the next renewal, here after a tenth of a second, finds it gone.
    Output({"ip", "address", "del", "198.51.100.254/32", "dev", "lan0"});
    auto* renewal = dialog->findChild<QTimer*>(QStringLiteral("reachRenewTimer"));
    QVERIFY(renewal != nullptr && renewal->isActive());
    const std::chrono::milliseconds interval = renewal->intervalAsDuration();
    const qsizetype asked = MessageBox::recordedTexts().size();
    MessageBox::setNextAnswer(MessageBox::Ok);
    renewal->setInterval(std::chrono::milliseconds(100));
    QTRY_COMPARE_WITH_TIMEOUT(MessageBox::recordedTexts().size(), asked + 1, kReachWaitMs);
    renewal->setInterval(interval);
    QVERIFY(!noteSaysReached(0));
    const QString said = MessageBox::recordedTexts().back();
    QVERIFY2(said.startsWith(QStringLiteral("The camera at 198.51.100.168 is no longer reached "
                                            "from lan0: its temporary address could not be "
                                            "renewed: ")),
             qPrintable(said));
    QVERIFY(!renewal->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(NetworkState(), before, kReachWaitMs);
    QVERIFY(QDir(Environment("OMBRIN_REACH_RECORDS")).isEmpty());
}

void FinderReachNetnsTest::passwordThatPkexecRefusedIsSaid()
{
    const QString before = NetworkState();
    const auto camsim = StartOutsideCamera();
    QVERIFY2(camsim->IsUp(), qPrintable(camsim->Output()));
    QVERIFY2(refreshUntilRows(1), qPrintable(camsim->Output()));
    // As a user: the helper runs through pkexec, here a stand-in that answers as pkexec does
    // when the password typed is wrong.
    const QTemporaryDir bin;
    QFile pkexec(bin.filePath(QStringLiteral("pkexec")));
    QVERIFY(pkexec.open(QIODevice::WriteOnly));
    pkexec.write("#!/bin/sh\nprintf 'Error executing command as another user: Not authorized\\n"
                 "\\nThis incident has been reported.\\n' >&2\nexit 127\n");
    pkexec.close();
    QVERIFY(pkexec.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    {
        const AsAUser user(QFile::encodeName(bin.path()));
        const QString question = reachRow(0);
        QVERIFY2(question.contains(
                     QStringLiteral("pkexec will ask for an administrator password to add it.")),
                 qPrintable(question));
        MessageBox::setNextAnswer(MessageBox::Ok);
        QTRY_COMPARE_WITH_TIMEOUT(MessageBox::recordedTexts().size(), 2, kReachWaitMs);
        QCOMPARE(MessageBox::recordedTexts().back(),
                 QStringLiteral("The camera at 198.51.100.168 could not be reached from lan0: the "
                                "administrator password was not accepted      "));
    }
    QVERIFY(!noteSaysReached(0));
    QCOMPARE(NetworkState(), before);
}

void FinderReachNetnsTest::whatReachesTheCameraGoesWithTheFinder()
{
    const QString before = NetworkState();
    std::unique_ptr<CamsimProcess> camsim;
    QVERIFY(reachOutsideCamera(camsim));
    QVERIFY(NetworkState() != before);

    dialog->close();
    dialog.reset();
    QCOMPARE(NetworkState(), before);
    QVERIFY(QDir(Environment("OMBRIN_REACH_RECORDS")).isEmpty());
}

QTEST_MAIN(FinderReachNetnsTest)
#include "FinderReachNetnsTest.moc"
