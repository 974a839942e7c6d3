#include "AboutDlg.h"
#include "AdvanceCfg.h"
#include "CameraList.h"
#include "CamsimProcess.h"
#include "Controls.h"
#include "DiscoveryEndpoint.h"
#include "FinderWindowTest.h"
#include "IpAddressCtrl.h"
#include "LoopbackTcpPort.h"
#include "MessageBox.h"
#include "NetworkSettingsDlg.h"
#include "QuarnDlg.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"
#include "SimulatedCamera.h"
#include "UdpSocket.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <arpa/inet.h>
#include <functional>
#include <memory>

namespace {

using Params = std::vector<std::pair<QString, QString>>;

const QString kSuccess = QStringLiteral("Save setting Success!      ");
const QString kError = QStringLiteral("Save setting Error!      ");
const QString kFirstMac = QStringLiteral("00:11:22:33:44:55");
const QString kSecondMac = QStringLiteral("00:11:22:33:44:66");
const QStringList kCameraActions{
    QStringLiteral("Open web interface"), QStringLiteral("Copy address"),
    QStringLiteral("Copy MAC address"),   QString(),
    QStringLiteral("Network settings…"),  QStringLiteral("Advanced configuration…"),
    QStringLiteral("DDNS settings…"),     QString(),
    QStringLiteral("Export list…")};
constexpr int kPollMs = 5;
constexpr qint64 kGiveUpMs = 10000;

std::array<std::uint8_t, 4> Bytes(const QString& dotted)
{
    std::array<std::uint8_t, 4> address{};
    inet_pton(AF_INET, dotted.toLatin1().constData(), address.data());
    return address;
}

// Replaces the edit's text by typing over all of it.
void Retype(QLineEdit& edit, const QString& text)
{
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&edit, text);
}

// Runs `act` on the first window of type T that becomes the active modal window, from within
// its modal loop; one that does not come up within 10 s is given up on.
template <typename T> void WhenModalWindow(std::function<void(T&)> act)
{
    auto* poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, clock, act] {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (window == nullptr && clock->elapsed() < kGiveUpMs) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (window != nullptr) {
            act(*window);
        }
    });
    poll->start(kPollMs);
}

QStringList ActionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        texts << action->text();
    }
    return texts;
}

// Every control the window names that a screen reader reaches and reads, walking the window's
// accessibility tree, has a name. Names of failures are collected so that one run shows them
// all.
QStringList UnnamedControls(QWidget& window)
{
    QStringList unnamed;
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(&window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface* accessible = pending.takeLast();
        // What is hidden is not read.
        if (accessible->state().invisible) {
            continue;
        }
        for (int i = 0; i < accessible->childCount(); ++i) {
            pending << accessible->child(i);
        }
        const QObject* control = accessible->object();
        const QString name = control != nullptr ? control->objectName() : QString();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
            continue;
        }
        if (accessible->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << name;
        }
    }
    return unnamed;
}

// The object names of the accessible children of `window`, in their order.
QStringList AccessibleChildren(QWidget& window)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window);
    QStringList names;
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        names << (accessible->indexOfChild(child) == i ? child->object()->objectName()
                                                       : QStringLiteral("(misplaced)"));
    }
    return names;
}

// The window's controls in the order Tab visits them, from the first one on.
QStringList TabOrder(QWidget& window, QWidget& first)
{
    QStringList order;
    QWidget* control = &first;
    do {
        if ((control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            control->isVisibleTo(&window) && control->isEnabled() &&
            control->focusProxy() == nullptr) {
            const bool inAddress = qobject_cast<IpAddressCtrl*>(control->parentWidget()) != nullptr;
            order << (inAddress ? control->parentWidget()->objectName() + QLatin1Char('/')
                                : QString()) +
                         control->objectName();
        }
        control = control->nextInFocusChain();
    } while (control != &first && order.size() < 100);
    return order;
}

} // namespace

// The camera menu and the windows it opens, on the real finder window offscreen, with the real
// receive thread and two cameras of ombrin-camsim on loopback addresses of this process.
class FinderMenuTest : public FinderWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rowMenuOffersTheCameraActions();
    void emptySpaceMenuOffersTheListsActions();
    void aboutFromTheEmptySpaceMenuShowsTheVersion();
    void exportListSavesTheCamerasAsCsv_data();
    void exportListSavesTheCamerasAsCsv();
    void menuKeysOpenTheMenuOfTheSelectedRow_data();
    void menuKeysOpenTheMenuOfTheSelectedRow();
    void openWebInterfaceOpensTheChosenCamera();
    void copyActionsPutTheCameraOnTheClipboard_data();
    void copyActionsPutTheCameraOnTheClipboard();
    void copyShortcutCopiesTheAddress_data();
    void copyShortcutCopiesTheAddress();
    void refreshShortcutProbesAgain();
    void networkSettingsOpensFilledFromTheEntry();
    void networkSettingsNotesAnotherSubnet();
    void networkSettingsSubmitMovesTheChosenCamera();
    void failedNetworkSettingsSubmitShowsErrorAndStillProbes();
    void networkSettingsRefusesToCloseWhileSubmitWaits();
    void advancedConfigurationReachesTheChosenCameraOnly();
    void ddnsSettingsReachTheChosenCameraOnly();
    void aWaitingWindowNamesItsCameraWithItsButtonsDisabled_data();
    void aWaitingWindowNamesItsCameraWithItsButtonsDisabled();
    void networkSettingsRefusesAnOctetOver255();
    void advancedConfigurationKeepsEachCamerasValues();
    void ddnsSettingsKeepEachCamerasValues();
    void everyControlHasAnAccessibleName();
    void screenReadersReachTheShownControlsAndReadTheValues();
    void windowsOpenOverTheFinder_data();
    void windowsOpenOverTheFinder();
    void tabOrderFollowsTheLayout_data();
    void tabOrderFollowsTheLayout();

private:
    QMenu* menu(const char* name) const { return &ControlOf<QMenu>(*dialog, name); }
    bool shown(const char* name) const
    {
        const QMenu* found = dialog->findChild<QMenu*>(QLatin1String(name));
        return found != nullptr && found->isVisible();
    }
    void activateFinder();
    int rowOf(const QString& mac);
    QString rowText(const QString& ip, const QString& mac);
    void rightClickRow(int row);
    std::vector<CamsimProcess::Command> commandsOf(const QString& mac) const;
    CameraEntry* entryOfRow(int row);
    // Makes the device at `baseUrl` (on 127.0.0.1) answer the finder as a camera; returns its row,
    // or -1 when no row came.
    int injectCamera(std::uint8_t id, const std::string& baseUrl);

    ScriptedCredentialsPrompt credentials;
    QTemporaryDir documents;
    UdpSocket injector;
    std::unique_ptr<CamsimProcess> camsim;
};

void FinderMenuTest::initTestCase()
{
    QVERIFY(injector.IsOpen());
    // The user's Documents folder, as the desktop names it in the user's configuration, which
    // this test keeps in a folder of its own.
    QVERIFY(documents.isValid());
    QFile userDirs(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/user-dirs.dirs"));
    QVERIFY(QDir().mkpath(QFileInfo(userDirs).absolutePath()));
    QVERIFY(userDirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    userDirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(documents.path()).toUtf8());
    userDirs.close();
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents.path());
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    // One window for the whole run; the simulator answers at this process's 127.A.B.1.
    QVERIFY(showWithReceiveThread(credentials));
    // The menus are made at their first popup.
    QVERIFY(dialog->findChildren<QMenu*>().isEmpty());
}

void FinderMenuTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void FinderMenuTest::init()
{
    MessageBox::clearRecorded();
    openedUrls.clear();
    QStringList command{QStringLiteral(CAMSIM_PATH),
                        QStringLiteral("--http"),
                        QStringLiteral("--unicast"),
                        QStringLiteral("--bind"),
                        LoopbackAddress(1),
                        QStringLiteral("--port"),
                        QString::number(CurrentDiscoveryEndpoint().port),
                        QStringLiteral("--ddns"),
                        QStringLiteral("User=alice")};
    for (const auto& [mac, host] : {std::pair{kFirstMac, 10}, std::pair{kSecondMac, 11}}) {
        command << QStringLiteral("--camera")
                << QStringLiteral("%1,%2,255.0.0.0,%3,0")
                       .arg(mac, LoopbackAddress(host), LoopbackAddress(254));
    }
    camsim = std::make_unique<CamsimProcess>(command, 2);
    QVERIFY2(camsim->IsUp(), qPrintable(camsim->Output()));
    QVERIFY(refreshUntilRows(2));
}

void FinderMenuTest::cleanup()
{
    for (QMenu* shown : dialog->findChildren<QMenu*>()) {
        shown->hide();
    }
    camsim.reset();
    ControlOf<QPushButton>(*dialog, "refreshButton").click();
}

// Window shortcuts need the window to be the active one, which a closed dialog may have left
// unset.
void FinderMenuTest::activateFinder()
{
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
}

QString FinderMenuTest::rowText(const QString& ip, const QString& mac)
{
    return ip + QLatin1Char(':') + camsim->HttpAddress(mac).section(QLatin1Char(':'), 1);
}

// Rows stand in the order the replies came, which the test does not decide.
int FinderMenuTest::rowOf(const QString& mac)
{
    const QString address = camsim->HttpAddress(mac);
    for (int row = 0; row < list()->count(); ++row) {
        if (list()->item(row)->text() == address) {
            return row;
        }
    }
    return -1;
}

void FinderMenuTest::rightClickRow(int row)
{
    QListWidgetItem* item = list()->item(row);
    QVERIFY(item != nullptr);
    rightClick(list()->visualItemRect(item).center());
    QTRY_VERIFY(shown("cameraMenu"));
    QCOMPARE(list()->currentRow(), row);
}

std::vector<CamsimProcess::Command> FinderMenuTest::commandsOf(const QString& mac) const
{
    std::vector<CamsimProcess::Command> commands;
    for (const CamsimProcess::Command& command : camsim->Commands()) {
        if (command.mac.compare(mac, Qt::CaseInsensitive) == 0) {
            commands.push_back(command);
        }
    }
    return commands;
}

CameraEntry* FinderMenuTest::entryOfRow(int row)
{
    CameraListLock lock;
    for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        if (entry->listIndex == row) {
            return entry;
        }
    }
    return nullptr;
}

int FinderMenuTest::injectCamera(std::uint8_t id, const std::string& baseUrl)
{
    const int port = QString::fromStdString(baseUrl).section(QLatin1Char(':'), 2).toInt();
    const SimulatedCamera camera{{127, 0, 0, 1}, {0x02, 0, 0, 0, 0, id}, port};
    injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(camera));
    const QString text = QStringLiteral("127.0.0.1:%1").arg(port);
    if (!QTest::qWaitFor([&] { return !list()->findItems(text, Qt::MatchExactly).isEmpty(); })) {
        return -1;
    }
    return list()->row(list()->findItems(text, Qt::MatchExactly).front());
}

void FinderMenuTest::rowMenuOffersTheCameraActions()
{
    const int row = rowOf(kSecondMac);
    rightClickRow(row);
    QCOMPARE(ActionTexts(*menu("cameraMenu")), kCameraActions);
    QVERIFY(!shown("refreshMenu"));
    QCOMPARE(list()->selectedItems(), QList<QListWidgetItem*>{list()->item(row)});
}

void FinderMenuTest::emptySpaceMenuOffersTheListsActions()
{
    rightClick(QPoint(5, list()->viewport()->height() - 3));
    QMenu* refresh = menu("refreshMenu");
    QTRY_VERIFY(refresh->isVisible());
    QCOMPARE(ActionTexts(*refresh),
             (QStringList{QStringLiteral("Refresh"), QStringLiteral("Export list…"),
                          QStringLiteral("Sort by address"), QString(),
                          QStringLiteral("About Ombrin finder")}));
    QVERIFY(!shown("cameraMenu"));

    const int probes = camsim->ProbesHeard();
    choose(refresh, QStringLiteral("Refresh"));
    QTRY_VERIFY(camsim->ProbesHeard() > probes);
    QTRY_COMPARE(list()->count(), 2);
    QVERIFY(list()->selectedItems().isEmpty());
}

void FinderMenuTest::aboutFromTheEmptySpaceMenuShowsTheVersion()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    rightClick(QPoint(5, list()->viewport()->height() - 3));
    QTRY_VERIFY(shown("refreshMenu"));
    QStringList texts;
    bool closed = false;
    WhenModalWindow<CAboutDlg>([&](CAboutDlg& about) {
        for (const char* name :
             {"applicationName", "applicationVersion", "applicationDescription", "licence"}) {
            texts << ControlOf<QLabel>(about, name).text();
        }
        QTest::mouseClick(&ControlOf<QPushButton>(about, "closeButton"), Qt::LeftButton);
        closed = !about.isVisible();
    });
    choose(menu("refreshMenu"), QStringLiteral("About Ombrin finder"));
    QCOMPARE(texts,
             QStringList({QStringLiteral("Ombrin finder"), QStringLiteral("Version 9.8.7"),
                          QStringLiteral("Finds the IP cameras on the local network and changes "
                                         "their settings."),
                          QStringLiteral("Licence: all rights reserved; granted for installing "
                                         "and running it only.")}));
    QVERIFY(closed);
}

void FinderMenuTest::exportListSavesTheCamerasAsCsv_data()
{
    QTest::addColumn<bool>("onRow");
    QTest::newRow("fromTheCameraMenu") << true;
    QTest::newRow("fromTheEmptySpaceMenu") << false;
}

void FinderMenuTest::exportListSavesTheCamerasAsCsv()
{
    QFETCH(bool, onRow);
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("site.csv"));
    QString suggested;
    QString startedIn;
    const QString dayBefore = QDate::currentDate().toString(Qt::ISODate);
    // The user pastes the file's path into the dialog and presses Enter.
    WhenModalWindow<QFileDialog>([&](QFileDialog& files) {
        auto& name = ControlOf<QLineEdit>(files, "fileNameEdit");
        suggested = name.text();
        startedIn = files.directory().absolutePath();
        QGuiApplication::clipboard()->setText(path);
        name.selectAll();
        QTest::keyClick(&name, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(&name, Qt::Key_Return);
    });
    if (onRow) {
        rightClickRow(0);
        choose(menu("cameraMenu"), QStringLiteral("Export list…"));
    } else {
        rightClick(QPoint(5, list()->viewport()->height() - 3));
        QTRY_VERIFY(menu("refreshMenu")->isVisible());
        choose(menu("refreshMenu"), QStringLiteral("Export list…"));
    }
    // The dialog starts in the user's Documents folder, with today's date in the name.
    QCOMPARE(startedIn, QDir(documents.path()).absolutePath());
    const QString dayAfter = QDate::currentDate().toString(Qt::ISODate);
    QVERIFY2(suggested == QStringLiteral("cameras-%1.csv").arg(dayBefore) ||
                 suggested == QStringLiteral("cameras-%1.csv").arg(dayAfter),
             qPrintable(suggested));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("mac,ip,netmask,gateway,http_port,interface,same_subnet,"
                                      "address_conflict"));
    for (const auto& [mac, host] : {std::pair{kFirstMac, 10}, std::pair{kSecondMac, 11}}) {
        const QString port = camsim->HttpAddress(mac).section(QLatin1Char(':'), 1);
        const QString start = QStringLiteral("%1,%2,255.0.0.0,%3,%4,")
                                  .arg(mac, LoopbackAddress(host), LoopbackAddress(254), port);
        QVERIFY2(lines.filter(start).size() == 1, qPrintable(start));
        QVERIFY(lines.filter(start).front().endsWith(QStringLiteral(",0")));
    }
    QVERIFY(MessageBox::recordedTexts().isEmpty());
}

void FinderMenuTest::menuKeysOpenTheMenuOfTheSelectedRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("expectedMenu");
    QTest::newRow("Menu key on a row") << int(Qt::Key_Menu) << 0 << true << "cameraMenu";
    QTest::newRow("Shift+F10 on a row")
        << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true << "cameraMenu";
    QTest::newRow("Menu key without a selection")
        << int(Qt::Key_Menu) << 0 << false << "refreshMenu";
}

void FinderMenuTest::menuKeysOpenTheMenuOfTheSelectedRow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, selected);
    QFETCH(QString, expectedMenu);
    list()->setFocus();
    if (selected) {
        QTest::keyClick(list(), Qt::Key_Down);
        QVERIFY(!list()->selectedItems().isEmpty());
    }
    QTest::keyClick(list(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QMenu* opened = menu(qPrintable(expectedMenu));
    QTRY_VERIFY(opened->isVisible());
    if (selected) {
        // The menu opens at the selected row.
        const QRect row = list()->visualItemRect(list()->selectedItems().front());
        QCOMPARE(list()->viewport()->mapFromGlobal(opened->pos()), row.bottomLeft());
    }
}

void FinderMenuTest::openWebInterfaceOpensTheChosenCamera()
{
    const int row = rowOf(kSecondMac);
    rightClickRow(row);
    choose(menu("cameraMenu"), QStringLiteral("Open web interface"));
    QCOMPARE(openedUrls, QStringList{QStringLiteral("http://") + camsim->HttpAddress(kSecondMac)});
}

void FinderMenuTest::copyActionsPutTheCameraOnTheClipboard_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("address");
    QTest::newRow("Copy address") << "Copy address" << true;
    QTest::newRow("Copy MAC address") << "Copy MAC address" << false;
}

void FinderMenuTest::copyActionsPutTheCameraOnTheClipboard()
{
    QFETCH(QString, action);
    QFETCH(bool, address);
    QGuiApplication::clipboard()->clear();
    rightClickRow(rowOf(kSecondMac));
    choose(menu("cameraMenu"), action);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             address ? QStringLiteral("http://") + camsim->HttpAddress(kSecondMac)
                     : QStringLiteral("00:11:22:33:44:66"));
}

void FinderMenuTest::copyShortcutCopiesTheAddress_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("in the list") << "cameraList";
    QTest::newRow("on Refresh") << "refreshButton";
}

void FinderMenuTest::copyShortcutCopiesTheAddress()
{
    QFETCH(QString, focus);
    QGuiApplication::clipboard()->clear();
    activateFinder();
    selectRow(rowOf(kFirstMac));
    QWidget& focused = ControlOf<QWidget>(*dialog, qPrintable(focus));
    focused.setFocus();
    QTest::keyClick(&focused, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("http://") + camsim->HttpAddress(kFirstMac));
}

void FinderMenuTest::refreshShortcutProbesAgain()
{
    activateFinder();
    selectRow(0);
    const int probes = camsim->ProbesHeard();
    QTest::keyClick(list(), Qt::Key_F5);
    QVERIFY(list()->selectedItems().isEmpty());
    QTRY_VERIFY(camsim->ProbesHeard() > probes);
    QTRY_COMPARE(list()->count(), 2);
}

void FinderMenuTest::networkSettingsOpensFilledFromTheEntry()
{
    const int row = rowOf(kSecondMac);
    rightClickRow(row);
    bool seen = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        seen = true;
        QVERIFY(window.windowTitle().contains(camsim->HttpAddress(kSecondMac)));
        QCOMPARE(ControlOf<IpAddressCtrl>(window, "ipAddress").GetAddress(),
                 Bytes(LoopbackAddress(11)));
        QCOMPARE(ControlOf<IpAddressCtrl>(window, "netmaskAddress").GetAddress(),
                 Bytes(QStringLiteral("255.0.0.0")));
        QCOMPARE(ControlOf<IpAddressCtrl>(window, "gatewayAddress").GetAddress(),
                 Bytes(LoopbackAddress(254)));
        auto& mac = ControlOf<QLineEdit>(window, "macEdit");
        QCOMPARE(mac.text(), QStringLiteral("00:11:22:33:44:66"));
        QVERIFY(mac.isReadOnly());
        QCOMPARE(ControlOf<QLineEdit>(window, "nameEdit").maxLength(), 20);
        QVERIFY(!ControlOf<QCheckBox>(window, "dhcpCheck").isChecked());
        QCOMPARE(ControlOf<QGroupBox>(window, "statusGroup").title(),
                 QStringLiteral("Connection status"));
        QCOMPARE(ControlOf<QLabel>(window, "statusIp").text(), LoopbackAddress(11));
        QCOMPARE(ControlOf<QLabel>(window, "statusNetmask").text(), QStringLiteral("255.0.0.0"));
        QCOMPARE(ControlOf<QLabel>(window, "statusGateway").text(), LoopbackAddress(254));
        QVERIFY(!ControlOf<QLabel>(window, "subnetNote").isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QVERIFY(seen);
    QVERIFY(camsim->Commands().empty());
}

void FinderMenuTest::networkSettingsNotesAnotherSubnet()
{
    const int row = rowOf(kFirstMac);
    CameraEntry* entry = entryOfRow(row);
    QVERIFY(entry != nullptr);
    {
        CameraListLock lock;
        entry->sameSubnet = false;
    }
    rightClickRow(row);
    bool noted = false;
    QString note;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        const QLabel& label = ControlOf<QLabel>(window, "subnetNote");
        noted = label.isVisible();
        note = label.text();
        window.reject();
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QVERIFY(noted);
    // The row's warning in words, then what it means for the settings sent from there.
    QVERIFY2(note.startsWith(QStringLiteral("This camera's address is outside this computer's "
                                            "networks on ")),
             qPrintable(note));
    QVERIFY2(note.endsWith(QStringLiteral("\nThis camera is on another subnet than this "
                                          "computer: the command may not reach it.")),
             qPrintable(note));
}

void FinderMenuTest::networkSettingsSubmitMovesTheChosenCamera()
{
    const int row = rowOf(kSecondMac);
    const int otherRow = rowOf(kFirstMac);
    const QString otherText = list()->item(otherRow)->text();
    rightClickRow(row);
    const QString newIp = LoopbackAddress(21);
    const int probes = camsim->ProbesHeard();
    bool closed = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        QTest::keyClicks(&ControlOf<QLineEdit>(window, "nameEdit"), QStringLiteral("Porch & Door"));
        ControlOf<IpAddressCtrl>(window, "ipAddress").SetAddress(Bytes(newIp));
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "submitButton").click();
        closed = !window.isVisible();
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QCOMPARE(MessageBox::recordedTexts(), QStringList{kSuccess});
    QVERIFY(closed);

    const std::vector<CamsimProcess::Command> commands = camsim->Commands();
    QCOMPARE(commands.size(), std::size_t{1});
    QCOMPARE(commands.front().mac.toLower(), kSecondMac);
    QCOMPARE(commands.front().path, QStringLiteral("/Cmd.cgi"));
    const Params expected{
        {"Cmd", "SetIP.cgi"},     {"Interface", "wlan0"},           {"Enable", "true"},
        {"IPWay", "manually"},    {"CameraName", "Porch & Door"},   {"IP", newIp},
        {"Netmask", "255.0.0.0"}, {"Gateway", LoopbackAddress(254)}};
    QCOMPARE(commands.front().params, expected);

    // The probe that follows brings the new address into the camera's own row.
    QTRY_VERIFY(camsim->ProbesHeard() > probes);
    QTRY_COMPARE(list()->item(row)->text(), rowText(newIp, kSecondMac));
    QCOMPARE(list()->item(otherRow)->text(), otherText);
    QCOMPARE(list()->count(), 2);
}

void FinderMenuTest::failedNetworkSettingsSubmitShowsErrorAndStillProbes()
{
    const LoopbackTcpPort refusing;
    QVERIFY(refusing.Port() != 0);
    const SimulatedCamera camera{{127, 0, 0, 1}, {0x02, 0, 0, 0, 0, 0xF0}, refusing.Port()};
    injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(camera));
    QTRY_COMPARE(list()->count(), 3);

    rightClickRow(2);
    const int probes = camsim->ProbesHeard();
    bool stayedOpen = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "submitButton").click();
        stayedOpen = window.isVisible();
        ControlOf<QPushButton>(window, "closeButton").click();
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QCOMPARE(
        MessageBox::recordedTexts(),
        QStringList{kError + QStringLiteral("\nThe camera at 127.0.0.1:%1 refused the connection.")
                                 .arg(refusing.Port())});
    QVERIFY(stayedOpen);
    QTRY_VERIFY(camsim->ProbesHeard() > probes);
    QVERIFY(camsim->Commands().empty());
}

void FinderMenuTest::networkSettingsRefusesToCloseWhileSubmitWaits()
{
    const LoopbackTcpPort silent;
    QVERIFY(silent.Listen(4));
    const SimulatedCamera camera{{127, 0, 0, 1}, {0x02, 0, 0, 0, 0, 0xF1}, silent.Port()};
    injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(camera));
    QTRY_COMPARE(list()->count(), 3);

    rightClickRow(2);
    bool stayedOpen = false;
    bool handledEvents = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        // While Submit waits for the silent camera, the window is asked to close every way
        // the user has; it keeps handling events meanwhile.
        QTimer::singleShot(50, &window, [&] {
            QVERIFY(window.IsRunning());
            handledEvents = true;
            QTest::keyClick(&window, Qt::Key_Escape);
            window.reject();
            window.accept();
            window.close();
            ControlOf<QPushButton>(window, "closeButton").click();
            stayedOpen = window.isVisible();
        });
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "submitButton").click();
        window.reject();
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QVERIFY(handledEvents);
    QVERIFY(stayedOpen);
    QCOMPARE(
        MessageBox::recordedTexts(),
        QStringList{kError + QStringLiteral("\nThe camera at 127.0.0.1:%1 did not answer in time.")
                                 .arg(silent.Port())});
}

void FinderMenuTest::aWaitingWindowNamesItsCameraWithItsButtonsDisabled_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("send");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("Network settings")
        << QStringLiteral("Network settings…") << QStringLiteral("/Cmd.cgi")
        << QStringLiteral("submitButton") << QStringList{"submitButton", "closeButton"};
    QTest::newRow("Advanced Configuration")
        << QStringLiteral("Advanced configuration…") << QStringLiteral("/PPPoE.cgi")
        << QStringLiteral("savePppoeButton")
        << QStringList{"okButton", "cancelButton", "ddnsSettingButton", "dialNowButton",
                       "savePppoeButton"};
    QTest::newRow("DDNS Setting") << QStringLiteral("DDNS settings…")
                                  << QStringLiteral("/SetDDNS.cgi") << QStringLiteral("okButton")
                                  << QStringList{"okButton", "cancelButton"};
}

// While a command waits for a slow camera, its window says which camera that is, under the wait
// cursor, with its buttons disabled; once the camera answers, all is as it was.
void FinderMenuTest::aWaitingWindowNamesItsCameraWithItsButtonsDisabled()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QString, send);
    QFETCH(QStringList, buttons);
    ScriptedHttpServer slow;
    slow.Script(path.toStdString(),
                {DeclaredReply("OK\n"), ScriptedHttpServer::Reply::Ending::Close, true});
    const int row = injectCamera(0xF4, slow.BaseUrl());
    QVERIFY(row >= 0);
    const QString camera = QString::fromStdString(slow.BaseUrl()).remove(QStringLiteral("http://"));

    const auto enabledButtons = [&](QWidget& window) {
        QStringList enabled;
        for (const QString& name : buttons) {
            if (ControlOf<QPushButton>(window, name.toLatin1().constData()).isEnabled()) {
                enabled << name;
            }
        }
        return enabled;
    };
    QString lineWhileWaiting;
    bool lineFits = false;
    QStringList enabledWhileWaiting{"(not seen)"};
    bool waitCursor = false;
    bool lineAfter = true;
    QStringList enabledAfter;
    rightClickRow(row);
    WhenModalWindow<QDialog>([&](QDialog& window) {
        const QLabel& line = ControlOf<QLabel>(window, "waitLine");
        QVERIFY(!line.isVisible());
        QTimer poll;
        int polls = 0;
        connect(&poll, &QTimer::timeout, &window, [&] {
            if (!line.isVisible() && ++polls < 2000) {
                return;
            }
            poll.stop();
            lineWhileWaiting = line.isVisible() ? line.text() : QString();
            lineFits =
                line.fontMetrics().horizontalAdvance(line.text()) <= line.contentsRect().width();
            enabledWhileWaiting = enabledButtons(window);
            const QCursor* cursor = QGuiApplication::overrideCursor();
            waitCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
            slow.Release();
        });
        poll.start(kPollMs);
        MessageBox::setNextAnswer(MessageBox::Ok);
        QTest::mouseClick(&ControlOf<QPushButton>(window, send.toLatin1().constData()),
                          Qt::LeftButton);
        lineAfter = line.isVisible();
        enabledAfter = enabledButtons(window);
        if (window.isVisible()) {
            window.reject();
        }
    });
    choose(menu("cameraMenu"), action);
    QCOMPARE(lineWhileWaiting, QStringLiteral("Sending to %1…").arg(camera));
    QVERIFY(lineFits);
    QCOMPARE(enabledWhileWaiting, QStringList());
    QVERIFY(waitCursor);
    QVERIFY(!lineAfter);
    QCOMPARE(enabledAfter, buttons);
}

void FinderMenuTest::advancedConfigurationReachesTheChosenCameraOnly()
{
    // The window is made at its first opening, not with the finder.
    const auto advanceCfgs = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            count += qobject_cast<CAdvanceCfg*>(window) != nullptr ? 1 : 0;
        }
        return count;
    };
    static bool opened = false;
    QCOMPARE(advanceCfgs(), opened ? 1 : 0);

    rightClickRow(rowOf(kSecondMac));
    QString title;
    WhenModalWindow<CAdvanceCfg>([&](CAdvanceCfg& window) {
        title = window.windowTitle();
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "savePppoeButton").click();
        ControlOf<QPushButton>(window, "cancelButton").click();
    });
    choose(menu("cameraMenu"), QStringLiteral("Advanced configuration…"));
    opened = true;
    QCOMPARE(advanceCfgs(), 1);
    const QString baseUrl = QStringLiteral("http://") + camsim->HttpAddress(kSecondMac);
    QCOMPARE(title, baseUrl + QStringLiteral("--Advanced Configuration..."));
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList{QStringLiteral("Save dial setting Success!      ")});
    QCOMPARE(commandsOf(kSecondMac).size(), std::size_t{1});
    QCOMPARE(commandsOf(kSecondMac).front().path, QStringLiteral("/PPPoE.cgi"));
    QVERIFY(commandsOf(kFirstMac).empty());
}

void FinderMenuTest::ddnsSettingsReachTheChosenCameraOnly()
{
    rightClickRow(rowOf(kFirstMac));
    QString user;
    WhenModalWindow<CDDNS>([&](CDDNS& window) {
        user = ControlOf<QLineEdit>(window, "userEdit").text();
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "okButton").click();
    });
    choose(menu("cameraMenu"), QStringLiteral("DDNS settings…"));
    QCOMPARE(user, QStringLiteral("alice"));
    QCOMPARE(MessageBox::recordedTexts(), QStringList{kSuccess});
    const std::vector<CamsimProcess::Command> commands = commandsOf(kFirstMac);
    QCOMPARE(commands.size(), std::size_t{2});
    QCOMPARE(commands[0].path, QStringLiteral("/GetDDNS.cgi"));
    QCOMPARE(commands[1].path, QStringLiteral("/SetDDNS.cgi"));
    QVERIFY(commandsOf(kSecondMac).empty());
    QCOMPARE(dialog->AdvanceCfgDialog().ddnsDialog.baseUrl,
             "http://" + camsim->HttpAddress(kFirstMac).toStdString());
}

void FinderMenuTest::networkSettingsRefusesAnOctetOver255()
{
    rightClickRow(rowOf(kSecondMac));
    QString boxText;
    QString kept;
    bool focusedAgain = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        auto& octet =
            ControlOf<QLineEdit>(ControlOf<IpAddressCtrl>(window, "gatewayAddress"), "octet4");
        QTest::mouseClick(&octet, Qt::LeftButton);
        QTest::keyClick(&octet, Qt::Key_A, Qt::ControlModifier);
        WhenModalWindow<QMessageBox>([&](QMessageBox& box) {
            boxText = box.text();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QTest::keyClicks(&octet, QStringLiteral("300"));
        kept = octet.text();
        focusedAgain = window.focusWidget() == &octet;
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QCOMPARE(boxText,
             QStringLiteral("300 is not a valid entry. Please specify a value between 0 and 255."));
    QCOMPARE(kept, QStringLiteral("30"));
    QVERIFY(focusedAgain);
    QVERIFY(camsim->Commands().empty());
}

// The PPPoE and mail passwords typed for one camera stay with it: another camera, opened for
// the first time, starts empty, and the first one shows its own again.
void FinderMenuTest::advancedConfigurationKeepsEachCamerasValues()
{
    ScriptedHttpServer other;
    const int otherRow = injectCamera(0xF2, other.BaseUrl());

    rightClickRow(rowOf(kFirstMac));
    WhenModalWindow<CAdvanceCfg>([&](CAdvanceCfg& window) {
        Retype(ControlOf<QLineEdit>(window, "pppoePasswordEdit"), QStringLiteral("pppA"));
        auto& mailPasswordOn = ControlOf<QCheckBox>(window, "mailPasswordCheck");
        if (!mailPasswordOn.isChecked()) {
            mailPasswordOn.click();
        }
        Retype(ControlOf<QLineEdit>(window, "mailPasswordEdit"), QStringLiteral("mailA"));
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "savePppoeButton").click();
        PressCancel(window);
    });
    choose(menu("cameraMenu"), QStringLiteral("Advanced configuration…"));
    QCOMPARE(commandsOf(kFirstMac).size(), std::size_t{1});

    rightClickRow(otherRow);
    QStringList shownForOther;
    WhenModalWindow<CAdvanceCfg>([&](CAdvanceCfg& window) {
        for (const char* edit : {"pppoePasswordEdit", "mailPasswordEdit"}) {
            shownForOther << ControlOf<QLineEdit>(window, edit).text();
        }
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "savePppoeButton").click();
        PressCancel(window);
    });
    choose(menu("cameraMenu"), QStringLiteral("Advanced configuration…"));
    QCOMPARE(shownForOther, QStringList({QString(), QString()}));
    QCOMPARE(other.Targets(),
             std::vector<std::string>({"/PPPoE.cgi?Action=Set&User=&Pass=&Mail=false&MailServer="
                                       "&Sender=&Receiver=&MailUser=&MailPassWord=&Subject="
                                       "&ConnectOnBoot=false"}));

    rightClickRow(rowOf(kFirstMac));
    QStringList shownForFirst;
    WhenModalWindow<CAdvanceCfg>([&](CAdvanceCfg& window) {
        for (const char* edit : {"pppoePasswordEdit", "mailPasswordEdit"}) {
            shownForFirst << ControlOf<QLineEdit>(window, edit).text();
        }
        PressCancel(window);
    });
    choose(menu("cameraMenu"), QStringLiteral("Advanced configuration…"));
    QCOMPARE(shownForFirst, QStringList({"pppA", "mailA"}));
}

// A camera whose GetDDNS reply lacks the passwords gets its own, never those typed for
// another camera.
void FinderMenuTest::ddnsSettingsKeepEachCamerasValues()
{
    ScriptedHttpServer other;
    const int otherRow = injectCamera(0xF3, other.BaseUrl());
    const auto openDdns = [&](int row, const QString& pass, const QString& proxyPass) {
        rightClickRow(row);
        QStringList shown;
        WhenModalWindow<CDDNS>([&](CDDNS& window) {
            for (const char* edit : {"userEdit", "passEdit", "proxyPassEdit"}) {
                shown << ControlOf<QLineEdit>(window, edit).text();
            }
            if (!pass.isNull()) {
                Retype(ControlOf<QLineEdit>(window, "passEdit"), pass);
                Retype(ControlOf<QLineEdit>(window, "proxyPassEdit"), proxyPass);
            }
            MessageBox::setNextAnswer(MessageBox::Ok);
            ControlOf<QPushButton>(window, "okButton").click();
        });
        choose(menu("cameraMenu"), QStringLiteral("DDNS settings…"));
        return shown;
    };
    const std::string otherReply = DeclaredReply("Enable = 1\nUser = bob\n");
    other.Script("/GetDDNS.cgi", {otherReply});
    other.Script("/GetDDNS.cgi", {otherReply});

    QCOMPARE(openDdns(otherRow, QStringLiteral("pwB"), QStringLiteral("proxyB")),
             QStringList({"bob", "", ""}));
    QCOMPARE(openDdns(rowOf(kFirstMac), QStringLiteral("pwA"), QStringLiteral("proxyA")),
             QStringList({"alice", "", ""}));
    QCOMPARE(openDdns(otherRow, QString(), QString()), QStringList({"bob", "pwB", "proxyB"}));

    const std::string setDdns = "/SetDDNS.cgi?Enable=true&User=bob&Pass=pwB&DomainName=&Proxy="
                                "&ProxyUser=&ProxyPass=proxyB";
    QCOMPARE(other.Targets(),
             std::vector<std::string>({"/GetDDNS.cgi", setDdns, "/GetDDNS.cgi", setDdns}));
    const std::vector<CamsimProcess::Command> first = commandsOf(kFirstMac);
    QCOMPARE(first.size(), std::size_t{2});
    QCOMPARE(first[1].params.size(), std::size_t{7});
    QCOMPARE(first[1].params[2], (std::pair<QString, QString>{"Pass", "pwA"}));
    QCOMPARE(first[1].params[6], (std::pair<QString, QString>{"ProxyPass", "proxyA"}));
}

void FinderMenuTest::everyControlHasAnAccessibleName()
{
    QCOMPARE(UnnamedControls(*dialog), QStringList());

    // A row says its address.
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list());
    QVERIFY(rows != nullptr);
    QCOMPARE(rows->childCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(rows->child(row)->text(QAccessible::Name), list()->item(row)->text());
    }

    // The menu's actions are named by their texts.
    for (const char* name : {"cameraMenu", "refreshMenu"}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu(name));
        QVERIFY(accessible != nullptr);
        QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
        for (int i = 0; i < accessible->childCount(); ++i) {
            const QAccessibleInterface* item = accessible->child(i);
            QVERIFY(item->role() == QAccessible::Separator ||
                    !item->text(QAccessible::Name).isEmpty());
        }
    }

    CameraAddresses camera;
    camera.rowText = "192.0.2.10";
    NetworkSettingsDlg network(credentials, camera);
    QCOMPARE(UnnamedControls(network), QStringList());
    CAboutDlg about;
    QCOMPARE(UnnamedControls(about), QStringList());
    CAdvanceCfg& advanceCfg = dialog->AdvanceCfgDialog();
    QCOMPARE(UnnamedControls(advanceCfg), QStringList());
    QCOMPARE(UnnamedControls(advanceCfg.ddnsDialog), QStringList());
}

// The settings panel stays hidden, and out of a screen reader's reach; a Connection status label
// reads as the address it shows, and its row's label says which address that is.
void FinderMenuTest::screenReadersReachTheShownControlsAndReadTheValues()
{
    QCOMPARE(AccessibleChildren(*dialog), QStringList({"cameraList", "helpText", "refreshButton"}));

    rightClickRow(rowOf(kSecondMac));
    QStringList read;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        for (const char* name : {"statusIp", "statusNetmask", "statusGateway"}) {
            QAccessibleInterface* value =
                QAccessible::queryAccessibleInterface(&ControlOf<QLabel>(window, name));
            QStringList labels;
            for (const auto& [label, relation] : value->relations(QAccessible::Label)) {
                labels << label->text(QAccessible::Name);
            }
            labels.sort();
            read << value->text(QAccessible::Name) + u'|' + value->text(QAccessible::Description) +
                        u'|' + labels.join(u',');
        }
        window.reject();
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    // The group's title labels each of its controls too.
    QCOMPARE(
        read,
        QStringList(
            {LoopbackAddress(11) + QStringLiteral("|Current IP address|Connection status,IP"),
             QStringLiteral("255.0.0.0|Current netmask|Connection status,Netmask"),
             LoopbackAddress(254) + QStringLiteral("|Current gateway|Connection status,Gateway")}));
}

void FinderMenuTest::windowsOpenOverTheFinder_data()
{
    QTest::addColumn<bool>("onRow");
    QTest::addColumn<QString>("action");
    QTest::newRow("Network settings") << true << QStringLiteral("Network settings…");
    QTest::newRow("Advanced Configuration") << true << QStringLiteral("Advanced configuration…");
    QTest::newRow("DDNS Setting") << true << QStringLiteral("DDNS settings…");
    QTest::newRow("Export list") << false << QStringLiteral("Export list…");
    QTest::newRow("About") << false << QStringLiteral("About Ombrin finder");
}

// Each window the menus open is transient for the finder's window, so that a Wayland
// compositor, which places windows itself, centres it over the finder.
void FinderMenuTest::windowsOpenOverTheFinder()
{
    QFETCH(bool, onRow);
    QFETCH(QString, action);
    const QWindow* transientParent = nullptr;
    QString opened;
    WhenModalWindow<QDialog>([&](QDialog& window) {
        opened = QString::fromLatin1(window.metaObject()->className());
        transientParent = window.windowHandle()->transientParent();
        window.reject();
    });
    if (onRow) {
        rightClickRow(rowOf(kFirstMac));
        choose(menu("cameraMenu"), action);
    } else {
        rightClick(QPoint(5, list()->viewport()->height() - 3));
        QTRY_VERIFY(menu("refreshMenu")->isVisible());
        choose(menu("refreshMenu"), action);
    }
    QVERIFY2(transientParent == dialog->windowHandle(), qPrintable(opened));
}

void FinderMenuTest::tabOrderFollowsTheLayout_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");
    const auto address = [](const char* control) {
        QStringList fields;
        for (int i = 1; i <= 4; ++i) {
            fields << QStringLiteral("%1/octet%2").arg(QLatin1String(control)).arg(i);
        }
        return fields;
    };
    QTest::newRow("Network settings")
        << "network"
        << (QStringList{"nameEdit", "dhcpCheck"} + address("ipAddress") +
            address("netmaskAddress") + address("gatewayAddress") +
            QStringList{"macEdit", "statusIp", "statusNetmask", "statusGateway", "submitButton",
                        "closeButton"});
    QTest::newRow("Advanced Configuration")
        << "advanced" << QStringList{"dhcpCheck",         "dns0Edit",           "dns1Edit",
                                     "dns2Edit",          "ddnsSettingButton",  "pppoeUserEdit",
                                     "pppoePasswordEdit", "dialOnPowerUpCheck", "sendMailCheck",
                                     "mailServerEdit",    "mailUserEdit",       "mailPasswordCheck",
                                     "mailPasswordEdit",  "senderEdit",         "receiverEdit",
                                     "subjectEdit",       "dialNowButton",      "savePppoeButton",
                                     "okButton",          "cancelButton"};
    QTest::newRow("DDNS Setting") << "ddns"
                                  << QStringList{"enableCheck",    "userEdit",  "passEdit",
                                                 "domainNameEdit", "proxyEdit", "proxyUserEdit",
                                                 "proxyPassEdit",  "infoEdit",  "okButton",
                                                 "cancelButton"};
}

void FinderMenuTest::tabOrderFollowsTheLayout()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    CameraAddresses camera;
    NetworkSettingsDlg network(credentials, camera);
    QWidget* form = &network;
    if (window == QLatin1String("advanced")) {
        form = &dialog->AdvanceCfgDialog();
    } else if (window == QLatin1String("ddns")) {
        form = &dialog->AdvanceCfgDialog().ddnsDialog;
    }
    QWidget* first = form->findChild<QWidget*>(order.front().section(QLatin1Char('/'), -1));
    if (order.front().contains(QLatin1Char('/'))) {
        first = form->findChild<QWidget*>(order.front().section(QLatin1Char('/'), 0, 0))
                    ->findChild<QWidget*>(order.front().section(QLatin1Char('/'), 1));
    }
    QVERIFY(first != nullptr);
    QCOMPARE(TabOrder(*form, *first), order);
}

QTEST_MAIN(FinderMenuTest)
#include "FinderMenuTest.moc"
