#include "CameraList.h"
#include "CamsimProcess.h"
#include "DiscoveryEndpoint.h"
#include "FinderWindowTest.h"
#include "IpAddressCtrl.h"
#include "LoopbackAddress.h"
#include "LoopbackTcpPort.h"
#include "MessageBox.h"
#include "QuarnDlg.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"
#include "SimulatedCamera.h"
#include "UdpSocket.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <memory>

namespace {

using Params = std::vector<std::pair<QString, QString>>;

const QString kSuccess = QStringLiteral("Save setting Success!      ");
const QString kError = QStringLiteral("Save setting Error!      ");
const QString kCameraMac = QStringLiteral("00:11:22:33:44:55");
std::array<std::uint8_t, 4> Bytes(const QString& dotted)
{
    std::array<std::uint8_t, 4> address{};
    inet_pton(AF_INET, dotted.toLatin1().constData(), address.data());
    return address;
}

} // namespace

// The settings panel's Submit from the real finder window, offscreen, to ombrin-camsim on a
// loopback address of this process; the finder's probes go to the simulator's discovery port,
// and message boxes are answered through the seam.
class FinderSubmitTest : public FinderWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void submitSendsExactlyWhatWasTyped_data();
    void submitSendsExactlyWhatWasTyped();
    void submitWithoutSelectionDoesNothing();
    void failedRequestShowsErrorAndStillProbes_data();
    void failedRequestShowsErrorAndStillProbes();
    void closingWhileSubmitWaitsStopsTheWait();
    void connectionStatusFollowsACameraThatMoved();
    void octetOver255IsRefusedAndNeverSent();
    void credentialsAreAskedOnceUntilRefresh();

private:
    QString cameraRow(const QString& ip) const;
    void submitTo(int row, const QString& boxText);
    void injectCamera(std::uint8_t id, int httpPort);
    // Starts the simulated camera at this process's 127.A.B.10, with further options, and waits
    // for its row.
    void startCamera(const QStringList& options);

    UdpSocket injector;
    ScriptedCredentialsPrompt credentials;
    std::unique_ptr<CamsimProcess> camsim;
    QString httpPort;
};

void FinderSubmitTest::initTestCase()
{
    QVERIFY(injector.IsOpen());
    // One window for the whole run; the simulator answers at this process's 127.A.B.1.
    QVERIFY(showWithReceiveThread(credentials));
}

void FinderSubmitTest::init()
{
    MessageBox::clearRecorded();
    startCamera({});
}

void FinderSubmitTest::startCamera(const QStringList& options)
{
    camsim.reset();
    const QString camera = QStringLiteral("%1,%2,255.0.0.0,%3,0")
                               .arg(kCameraMac, LoopbackAddress(10), LoopbackAddress(254));
    camsim = std::make_unique<CamsimProcess>(
        QStringList{QStringLiteral(CAMSIM_PATH), QStringLiteral("--http"),
                    QStringLiteral("--unicast"), QStringLiteral("--camera"), camera,
                    QStringLiteral("--bind"), LoopbackAddress(1), QStringLiteral("--port"),
                    QString::number(CurrentDiscoveryEndpoint().port)} +
            options,
        1);
    QVERIFY2(camsim->IsUp(), qPrintable(camsim->Output()));
    httpPort = camsim->HttpAddress(kCameraMac).section(QLatin1Char(':'), 1);
    QVERIFY(refreshUntilRows(1));
    QCOMPARE(rowText(0), cameraRow(LoopbackAddress(10)));
}

void FinderSubmitTest::cleanup()
{
    camsim.reset();
    // Leaves no selection behind.
    control<QPushButton>("refreshButton")->click();
}

QString FinderSubmitTest::cameraRow(const QString& ip) const
{
    return ip + QLatin1Char(':') + httpPort;
}

// Selects the row, submits with the box answered, checks the box's text, and checks that the
// simulator hears the probe that follows.
void FinderSubmitTest::submitTo(int row, const QString& boxText)
{
    selectRow(row);
    const int probes = camsim->ProbesHeard();
    MessageBox::setNextAnswer(MessageBox::Ok);
    control<QPushButton>("submitButton")->click();
    QCOMPARE(MessageBox::recordedTexts(), QStringList{boxText});
    QCOMPARE(MessageBox::recordedCaptions(), QStringList{QStringLiteral("Ombrin finder")});
    QTRY_VERIFY2(camsim->ProbesHeard() > probes, qPrintable(camsim->Output()));
}

void FinderSubmitTest::injectCamera(std::uint8_t id, int port)
{
    const SimulatedCamera camera{{127, 0, 0, 1}, {0x02, 0, 0, 0, 0, id}, port};
    const int rows = rowCount();
    injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(camera));
    QTRY_COMPARE(rowCount(), rows + 1);
    QCOMPARE(rowText(rows), QStringLiteral("127.0.0.1:%1").arg(port));
}

void FinderSubmitTest::submitSendsExactlyWhatWasTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("netmask");
    QTest::addColumn<QString>("gateway"); // empty: the control is left blank
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QString>("sentGateway");

    const QString ip = LoopbackAddress(20);
    const QString gateway = LoopbackAddress(1);
    QTest::newRow("manual addresses")
        << "Porch" << ip << "255.255.0.0" << gateway << false << gateway;
    QTest::newRow("name with & # = ? % and spaces")
        << "Door & Gate #2 =?%" << ip << "255.0.0.0" << gateway << false << gateway;
    QTest::newRow("twenty-character name")
        << "ABCDEFGHIJKLMNOPQRST" << ip << "255.0.0.0" << gateway << false << gateway;
    QTest::newRow("empty name") << "" << ip << "255.0.0.0" << gateway << false << gateway;
    QTest::newRow("DHCP ticked, disabled controls still sent")
        << "Garden" << ip << "255.255.255.0" << gateway << true << gateway;
    QTest::newRow("blank gateway reads 0.0.0.0")
        << "Hall" << ip << "255.0.0.0" << QString() << false << "0.0.0.0";
}

void FinderSubmitTest::submitSendsExactlyWhatWasTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(QString, netmask);
    QFETCH(QString, gateway);
    QFETCH(bool, dhcp);
    QFETCH(QString, sentGateway);

    selectRow(0);
    auto* nameEdit = control<QLineEdit>("nameEdit");
    nameEdit->clear();
    QTest::keyClicks(nameEdit, name);
    QCOMPARE(nameEdit->text(), name);
    control<IpAddressCtrl>("ipAddress")->SetAddress(Bytes(ip));
    control<IpAddressCtrl>("netmaskAddress")->SetAddress(Bytes(netmask));
    auto* gatewayCtrl = control<IpAddressCtrl>("gatewayAddress");
    if (gateway.isEmpty()) {
        gatewayCtrl->ClearAddress();
    } else {
        gatewayCtrl->SetAddress(Bytes(gateway));
    }
    auto* dhcpCheck = control<QCheckBox>("dhcpCheck");
    if (dhcpCheck->isChecked() != dhcp) {
        dhcpCheck->click();
    }
    QCOMPARE(gatewayCtrl->isEnabled(), !dhcp);
    QCOMPARE(control<IpAddressCtrl>("ipAddress")->isEnabled(), !dhcp);
    QCOMPARE(control<IpAddressCtrl>("netmaskAddress")->isEnabled(), !dhcp);

    const int probes = camsim->ProbesHeard();
    MessageBox::setNextAnswer(MessageBox::Ok);
    control<QPushButton>("submitButton")->click();
    QCOMPARE(MessageBox::recordedTexts(), QStringList{kSuccess});

    const std::vector<CamsimProcess::Command> commands = camsim->Commands();
    QCOMPARE(commands.size(), std::size_t{1});
    QCOMPARE(commands.back().path, QStringLiteral("/Cmd.cgi"));
    const Params expected{{"Cmd", "SetIP.cgi"}, {"Interface", "wlan0"},
                          {"Enable", "true"},   {"IPWay", dhcp ? "dhcp" : "manually"},
                          {"CameraName", name}, {"IP", ip},
                          {"Netmask", netmask}, {"Gateway", sentGateway}};
    QCOMPARE(commands.back().params, expected);

    // The probe after Submit brings the camera's new address into the same row.
    QTRY_VERIFY2(camsim->ProbesHeard() > probes, qPrintable(camsim->Output()));
    QTRY_COMPARE(rowText(0), cameraRow(ip));
    QCOMPARE(rowCount(), 1);

    // The next selection shows the submitted addresses and the submitted DHCP state.
    selectRow(0);
    QCOMPARE(control<IpAddressCtrl>("ipAddress")->GetAddress(), Bytes(ip));
    QCOMPARE(gatewayCtrl->GetAddress(), Bytes(sentGateway));
    QCOMPARE(gatewayCtrl->isEnabled(), !dhcp);
    QCOMPARE(nameEdit->text(), name);
}

void FinderSubmitTest::submitWithoutSelectionDoesNothing()
{
    // init ended with a Refresh, which leaves nothing selected.
    QVERIFY(!list()->selectionModel()->hasSelection());
    QTest::keyClicks(control<QLineEdit>("nameEdit"), QStringLiteral("Porch"));
    const int probes = camsim->ProbesHeard();
    control<QPushButton>("submitButton")->click();
    QVERIFY(MessageBox::recordedTexts().isEmpty());
    QVERIFY(camsim->Commands().empty());
    // A probe from Submit would have reached the simulator before this one.
    QVERIFY(refreshUntilRows(1));
    QTRY_VERIFY(camsim->ProbesHeard() > probes);
    QCOMPARE(camsim->ProbesHeard(), probes + 1);
    QVERIFY(camsim->Commands().empty());
}

void FinderSubmitTest::failedRequestShowsErrorAndStillProbes_data()
{
    QTest::addColumn<bool>("refuses");
    QTest::addColumn<QString>("cause");
    QTest::newRow("camera refuses the connection")
        << true << QStringLiteral("refused the connection.");
    QTest::newRow("camera answers 404")
        << false << QStringLiteral("answered with HTTP status 404.");
}

void FinderSubmitTest::failedRequestShowsErrorAndStillProbes()
{
    QFETCH(bool, refuses);
    QFETCH(QString, cause);
    // Bound but never listened on: connections to it are refused.
    const LoopbackTcpPort refusing;
    ScriptedHttpServer server;
    server.Script("/Cmd.cgi", {DeclaredReply("Not Found\n", 404)});
    const int port = refuses ? refusing.Port()
                             : QString::fromStdString(server.BaseUrl()).section(':', 2).toInt();
    QVERIFY(port != 0);
    injectCamera(0xF0, port);

    submitTo(1, kError + QStringLiteral("\nThe camera at 127.0.0.1:%1 ").arg(port) + cause);
    if (!refuses) {
        QCOMPARE(server.Targets().size(), std::size_t{1});
        QVERIFY(QString::fromStdString(server.Targets().front())
                    .startsWith(QStringLiteral("/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&")));
    }
    QVERIFY(camsim->Commands().empty());
}

void FinderSubmitTest::closingWhileSubmitWaitsStopsTheWait()
{
    // Takes connections into its backlog and never answers.
    const LoopbackTcpPort silent;
    QVERIFY(silent.Listen(4));
    QVERIFY(silent.Port() != 0);
    injectCamera(0xF1, silent.Port());

    // While Submit waits for the silent camera, the window is asked to close: the Exit button,
    // Esc and the close box all end in reject. The wait stops, as the watchdog's would, and the
    // window stays to say how the command went.
    bool stayedOpen = false;
    QTimer::singleShot(50, dialog.get(), [&] {
        QVERIFY(dialog->IsRunning());
        dialog->reject();
        stayedOpen = dialog->isVisible();
    });
    submitTo(1, kError + QStringLiteral("\nThe camera at 127.0.0.1:%1 had not answered when you "
                                        "stopped waiting; it may still apply what was sent.")
                             .arg(silent.Port()));
    QVERIFY(stayedOpen);
    QVERIFY(dialog->isVisible());
}

// A camera that takes its new address before it answers cuts the connection: Submit looks for
// it by its MAC address, finds it at its new address and says so, and the Connection status
// follows it there.
void FinderSubmitTest::connectionStatusFollowsACameraThatMoved()
{
    ScriptedHttpServer dropping({{std::string(), ScriptedHttpServer::Reply::Ending::Reset}});
    const int port =
        QString::fromStdString(dropping.BaseUrl()).section(QLatin1Char(':'), 2).toInt();
    constexpr std::uint8_t kMac = 0xF5;
    injectCamera(kMac, port);
    const QString newIp = QStringLiteral("192.0.2.60");
    // The camera answers the probes at its new address once the command has reached it.
    QTimer moved;
    QObject::connect(&moved, &QTimer::timeout, &moved, [&] {
        if (!dropping.Requests().empty()) {
            moved.stop();
            const SimulatedCamera at{Bytes(newIp), {0x02, 0, 0, 0, 0, kMac}, port};
            injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(at));
        }
    });
    moved.start(10);

    selectRow(1);
    QCOMPARE(control<QLabel>("statusIp")->text(), QStringLiteral("127.0.0.1"));
    control<IpAddressCtrl>("ipAddress")->SetAddress(Bytes(newIp));
    control<IpAddressCtrl>("netmaskAddress")->SetAddress(Bytes(QStringLiteral("255.255.255.0")));
    control<IpAddressCtrl>("gatewayAddress")->SetAddress(Bytes(QStringLiteral("192.0.2.1")));
    MessageBox::setNextAnswer(MessageBox::Ok);
    control<QPushButton>("submitButton")->click();
    QCOMPARE(
        MessageBox::recordedTexts(),
        QStringList{kSuccess +
                    QStringLiteral("\nThe camera moved to %1 before it could answer.").arg(newIp)});
    QCOMPARE(control<QLabel>("statusIp")->text(), newIp);
    QCOMPARE(dropping.Requests().size(), std::size_t{1});
}

// Typed into the panel's hidden address control as keys reach it; "300" would otherwise
// reach the camera as 255, its subnet's broadcast address.
void FinderSubmitTest::octetOver255IsRefusedAndNeverSent()
{
    selectRow(0);
    const QString ip = LoopbackAddress(30);
    control<IpAddressCtrl>("ipAddress")->SetAddress(Bytes(LoopbackAddress(2)));
    control<IpAddressCtrl>("netmaskAddress")->SetAddress(Bytes(QStringLiteral("255.0.0.0")));
    auto* lastOctet = control<QLineEdit>(*control<IpAddressCtrl>("ipAddress"), "octet4");
    QTest::keyClick(lastOctet, Qt::Key_A, Qt::ControlModifier);
    MessageBox::setNextAnswer(MessageBox::Ok);
    QTest::keyClicks(lastOctet, QStringLiteral("300"));
    QCOMPARE(lastOctet->text(), QStringLiteral("30"));
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList{QStringLiteral(
                 "300 is not a valid entry. Please specify a value between 0 and 255.")});

    MessageBox::setNextAnswer(MessageBox::Ok);
    control<QPushButton>("submitButton")->click();
    QCOMPARE(MessageBox::recordedTexts().size(), 2);
    QCOMPARE(MessageBox::recordedTexts().back(), kSuccess);
    const std::vector<CamsimProcess::Command> commands = camsim->Commands();
    QCOMPARE(commands.size(), std::size_t{1});
    QCOMPARE(commands.back().params.at(5), (std::pair<QString, QString>{"IP", ip}));
}

// Submit twice to a camera that asks for credentials: the user types them once. Refresh
// forgets them, so the next Submit asks again (and the user cancels).
void FinderSubmitTest::credentialsAreAskedOnceUntilRefresh()
{
    startCamera({"--auth", "digest", "--auth-user", "admin", "--auth-password", "secret"});
    const int asked = credentials.Asked();
    credentials.Queue(Credentials{"admin", "secret"});
    // Submits the camera's own addresses, so that its row stays where it is.
    const auto submit = [this]() {
        MessageBox::clearRecorded();
        selectRow(0);
        control<IpAddressCtrl>("ipAddress")->SetAddress(Bytes(LoopbackAddress(10)));
        control<IpAddressCtrl>("netmaskAddress")->SetAddress(Bytes("255.0.0.0"));
        control<IpAddressCtrl>("gatewayAddress")->SetAddress(Bytes(LoopbackAddress(254)));
        MessageBox::setNextAnswer(MessageBox::Ok);
        control<QPushButton>("submitButton")->click();
        return MessageBox::recordedTexts();
    };
    QCOMPARE(submit(), QStringList{kSuccess});
    QCOMPARE(submit(), QStringList{kSuccess});
    QCOMPARE(credentials.Asked(), asked + 1);

    QVERIFY(refreshUntilRows(1));
    QCOMPARE(submit(), QStringList{kError + QStringLiteral("\nThe camera at %1 did not accept the "
                                                           "user name and password.")
                                                .arg(cameraRow(LoopbackAddress(10)))});
    QCOMPARE(credentials.Asked(), asked + 2);
}

QTEST_MAIN(FinderSubmitTest)
#include "FinderSubmitTest.moc"
