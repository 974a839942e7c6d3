/*
 * Drives the finder window as a user would, through right clicks, keys and menu choices, and
 * checks what reaches the simulated cameras, the clipboard, the message boxes and the list. One
 * window serves the whole run: initTestCase shows it, init starts a new simulator for each test
 * and data row and waits for its two rows, and cleanup stops the simulator and empties the list.
 * Choosing an action can open a modal window that blocks until it closes, so a test first hands
 * WhenModalWindow a handler and queues box answers, then calls choose, and then checks what the
 * handler captured. Cameras that have to refuse, stall or move are local sockets and scripted HTTP
 * servers, announced to the finder by reply datagrams sent through injector.
 */
#include "AboutDlg.h"
#include "AddressTyping.h"
#include "AdvanceCfg.h"
#include "AsAUser.h"
#include "CameraList.h"
#include "CameraReaches.h"
#include "CameraRowsModel.h"
#include "CamsimProcess.h"
#include "Controls.h"
#include "DiscoveryEndpoint.h"
#include "FinderWindowTest.h"
#include "IpAddressCtrl.h"
#include "LoopbackTcpPort.h"
#include "MessageBox.h"
#include "ModalWindow.h"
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
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTestEventList>
#include <QTimer>
#include <QWindow>
#include <arpa/inet.h>
#include <functional>
#include <memory>

namespace {

using Params = std::vector<std::pair<QString, QString>>;

// The trailing spaces belong to the text: recorded boxes are compared exactly, and where a box
// gives more detail, that detail follows these spaces after a newline.
const QString kSuccess = QStringLiteral("Save setting Success!      ");
const QString kError = QStringLiteral("Save setting Error!      ");
// The two cameras of each simulator run. init gives this one host number 10 and the next one 11.
// Tests find their rows through these addresses, since either camera may answer first.
const QString kFirstMac = QStringLiteral("00:11:22:33:44:55");
const QString kSecondMac = QStringLiteral("00:11:22:33:44:66");
// What the camera menu offers for a camera on one of this computer's own subnets. The action for
// reaching a camera on another subnet is hidden then, so it is missing here; the test that flags a
// camera inserts it after "Copy &MAC address".
const QStringList kCameraActions{QStringLiteral("&Open web interface"),
                                 QStringLiteral("Copy &address"),
                                 QStringLiteral("Copy &web address"),
                                 QStringLiteral("Copy &MAC address"),
                                 QString(),
                                 QStringLiteral("&Network settings…"),
                                 QStringLiteral("Ad&vanced configuration…"),
                                 QStringLiteral("&DDNS settings…"),
                                 QString(),
                                 QStringLiteral("&Export list…")};
// Interval of the timers that watch a request from inside a window's handler. The handlers that
// count their polls give up at 2000, so they wait about 5 ms x 2000 = 10 s before they go on and
// let the test fail.
constexpr int kPollMs = 5;

std::array<std::uint8_t, 4> Bytes(const QString& dotted)
{
    std::array<std::uint8_t, 4> address{};
    inet_pton(AF_INET, dotted.toLatin1().constData(), address.data());
    return address;
}

// Replaces the edit's text by typing over all of it.
void Retype(QLineEdit& edit, const QString& text)
{
    // With everything selected, the first character typed replaces the old text. An empty text
    // types nothing and so leaves the old one in place: this cannot be used to clear a field.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&edit, text);
}

// The question asked before a request that would take the camera out of this computer's subnets.
// It comes before anything is sent, so in the recorded texts it stands ahead of the box with the
// result.
const QString kLeaveSubnet = QStringLiteral(
    "The camera will no longer be reachable from this computer at this address. Continue?");

// Types an address, a netmask and a gateway into the Network settings window.
void TypeAddresses(QWidget& window, const QString& ip, const QString& netmask,
                   const QString& gateway)
{
    TypeAddress(ControlOf<IpAddressCtrl>(window, "ipAddress"), ip);
    TypeAddress(ControlOf<IpAddressCtrl>(window, "netmaskAddress"), netmask);
    TypeAddress(ControlOf<IpAddressCtrl>(window, "gatewayAddress"), gateway);
}

// A separator is a visible action without text, so it appears as an empty string. The expected
// lists hold QString() in those places, which makes a missing or moved separator fail the
// comparison too.
QStringList ActionTexts(const QMenu& menu)
{
    QStringList texts;
    // What the menu offers: an action it hides is not offered.
    for (const QAction* action : menu.actions()) {
        if (action->isVisible()) {
            texts << action->text();
        }
    }
    return texts;
}

// Every control the window names that a screen reader reaches and reads, walking the window's
// accessibility tree, has a name. Names of failures are collected so that one run shows them
// all.
QStringList UnnamedControls(QWidget& window)
{
    QStringList unnamed;
    // A stack in place of recursion: the last interface is taken, its children are pushed, and the
    // walk ends when none is left. The order of the result therefore follows the stack, not the
    // layout, which does not matter while the expected list is empty.
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(&window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface* accessible = pending.takeLast();
        // What is hidden is not read.
        if (accessible->state().invisible) {
            // Leaving before the children are pushed drops everything below a hidden control as
            // well, so the fields of a hidden panel are not reported.
            continue;
        }
        for (int i = 0; i < accessible->childCount(); ++i) {
            pending << accessible->child(i);
        }
        // An accessible element need not have an object behind it; a table cell has none. It then
        // counts as unnamed by the window and is passed over, though its children are already on
        // the stack. The cells of the camera list are checked by their own test.
        const QObject* control = accessible->object();
        const QString name = control != nullptr ? control->objectName() : QString();
        // Qt gives the inner widgets of its own controls names that begin with "qt_". They are not
        // controls this window names, so they are not held to the rule.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
            continue;
        }
        // Trimmed, so that a name made of blanks counts as no name.
        if (accessible->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << name;
        }
    }
    return unnamed;
}

// The object names of the accessible children of `window`, in their order.
// Qt makes table header cells anew for each call and leaves them to the caller, unregistered;
// registered, the cache frees them.
void Release(const QList<QAccessibleInterface*>& cells)
{
    for (QAccessibleInterface* cell : cells) {
        // Deleting goes by an id, and registering the interface is what provides one. The pointers
        // are dead afterwards: a caller must have read what it needs, and must not pass the same
        // cell twice.
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(cell));
    }
}

// Checks the tree in both directions: the child found at an index must report that same index when
// its parent is asked for it. One that does not is listed as "(misplaced)", so the comparison in
// the test fails and shows where.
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
// A control as the Tab order tests name it: a field of an address control by the control's
// name and its own ("ipAddress/octet1").
QString TabStopName(const QWidget* control)
{
    if (control == nullptr) {
        return QStringLiteral("(none)");
    }
    // The fields of an address control have the same names in each such control, so "octet1" alone
    // would not tell the IP address from the netmask. The parent's name is put in front for those,
    // and other controls go by their own name.
    const bool inAddress = qobject_cast<IpAddressCtrl*>(control->parentWidget()) != nullptr;
    return (inAddress ? control->parentWidget()->objectName() + QLatin1Char('/') : QString()) +
           control->objectName();
}

// The controls that Tab (or Shift+Tab) reaches in the shown `window`, pressed as a hand does,
// from `first` until the focus comes back there.
QStringList TabStops(QWidget& window, QWidget& first, bool forward)
{
    // Sets the focus as Tab would, since a control may treat that reason differently from a click.
    // `first` has to be the widget that really holds the focus, because the loop ends when the
    // focus widget equals it.
    first.setFocus(Qt::TabFocusReason);
    QStringList order;
    // The focused control is noted before the key is pressed, so `first` opens the list and is not
    // repeated at the end: a cycle of A, B and C gives A, B, C. Leaving the window ends the loop
    // too, and the limit of 100 ends a cycle that never returns to `first`; both give a list that
    // differs from the expected one.
    do {
        order << TabStopName(QApplication::focusWidget());
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab, so the way
        // back needs both the other key and the modifier.
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
    } while (QApplication::focusWidget() != &first &&
             QApplication::focusWidget()->window() == &window && order.size() < 100);
    return order;
}

} // namespace

// The camera menu and the windows it opens, on the real finder window offscreen, with the real
// receive thread and two cameras of ombrin-camsim on loopback addresses of this process.
class FinderMenuTest : public FinderWindowTest
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared: initTestCase and cleanupTestCase
    // once around the whole run, init and cleanup around each test function and each of its data
    // rows. A slot ending in _data supplies the rows of the test it is named after. The order
    // matters because the window is shared by all the tests.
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
    void reachIsOfferedForAFlaggedCameraAndSaysWhyItCannot();
    void networkSettingsSubmitMovesTheChosenCamera();
    void failedNetworkSettingsSubmitShowsErrorAndStillProbes();
    void escapeStopsWaitingForASlowCommand_data();
    void escapeStopsWaitingForASlowCommand();
    // Has to stay ahead of the tests that open the advanced or DDNS windows: it expects that no
    // advanced configuration window has been made before it.
    void advancedConfigurationReachesTheChosenCameraOnly();
    void ddnsSettingsReachTheChosenCameraOnly();
    void aWaitingWindowNamesItsCameraWithItsButtonsDisabled_data();
    void aWaitingWindowNamesItsCameraWithItsButtonsDisabled();
    void networkSettingsRefusesAnOctetOver255();
    void networkSettingsRefusesAddressesThatCannotWork_data();
    void networkSettingsRefusesAddressesThatCannotWork();
    void networkSettingsAsksBeforeAMoveOutOfReach();
    void networkSettingsKeepsTheNameTypedForEachCamera();
    void networkSettingsDescribesAnAddressConflict();
    void networkSettingsSeesTheCameraMovedBeforeItAnswered_data();
    void networkSettingsSeesTheCameraMovedBeforeItAnswered();
    void networkSettingsFollowsACameraThatAnswersLate();
    void advancedConfigurationKeepsEachCamerasValues();
    void ddnsSettingsKeepEachCamerasValues();
    void everyControlHasAnAccessibleName();
    void screenReadersReachTheShownControlsAndReadTheValues();
    void windowsOpenOverTheFinder_data();
    void windowsOpenOverTheFinder();
    void tabOrderFollowsTheLayout_data();
    void tabOrderFollowsTheLayout();
    void readOnlyFieldsLookReadOnly();

private:
    // For a menu that exists already. The camera menu is made at its first popup, so until then
    // ask shown(), which takes a missing menu as one that is not shown.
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
    // Gives null when no entry stands in that row.
    CameraEntry* entryOfRow(int row);
    // Makes the device at `baseUrl` (on 127.0.0.1) answer the finder as a camera; returns its row,
    // or -1 when no row came.
    int injectCamera(std::uint8_t id, const std::string& baseUrl);

    ScriptedCredentialsPrompt credentials;
    // Plays the user's Documents folder for the whole run, and is deleted with this object.
    QTemporaryDir documents;
    // Sends reply datagrams for cameras that the simulator does not run, or for its own cameras'
    // addresses under another MAC address.
    UdpSocket injector;
    // A new process for each test and data row, and null from cleanup until the next init. The
    // helpers that use it can therefore be called only from within a test.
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
    // Opening a file does not create its folder, so the folder is made first; mkpath also succeeds
    // when it is already there.
    QVERIFY(QDir().mkpath(QFileInfo(userDirs).absolutePath()));
    QVERIFY(userDirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    userDirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(documents.path()).toUtf8());
    // Closing writes the buffered line to disk. The check that follows makes Qt read the file
    // anew, and it would not find the folder in a file still unwritten.
    userDirs.close();
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents.path());
    // With this handler set, an http address opened through QDesktopServices goes to the openUrl
    // slot of this object and no browser starts. Tests compare the addresses kept in openedUrls,
    // which init clears.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    // One window for the whole run; the simulator answers at this process's 127.A.B.1.
    QVERIFY(showWithReceiveThread(credentials));
    // The camera menu is made at its first popup; the list menu is there for the List button.
    QVERIFY(dialog->findChild<QMenu*>(QStringLiteral("cameraMenu")) == nullptr);
}

void FinderMenuTest::cleanupTestCase()
{
    // Ends the redirection before the object that receives the addresses goes away.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void FinderMenuTest::init()
{
    // The tests compare the whole list of recorded boxes, so one left by an earlier test or data
    // row would make the next one fail.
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
    // currentTestFunction returns a plain character pointer. Wrapping the other side in
    // QLatin1String makes this a comparison of the texts instead of two pointers.
    if (QTest::currentTestFunction() ==
        QLatin1String("networkSettingsFollowsACameraThatAnswersLate")) {
        // The cameras answer after the request's time-out, and take a new address 6 s later.
        command << QStringLiteral("--http-delay") << QStringLiteral("4000")
                << QStringLiteral("--move-delay") << QStringLiteral("6000");
    }
    for (const auto& [mac, host] : {std::pair{kFirstMac, 10}, std::pair{kSecondMac, 11}}) {
        command << QStringLiteral("--camera")
                << QStringLiteral("%1,%2,255.0.0.0,%3,0")
                       .arg(mac, LoopbackAddress(host), LoopbackAddress(254));
    }
    camsim = std::make_unique<CamsimProcess>(command, 2);
    QVERIFY2(camsim->IsUp(), qPrintable(camsim->Output()));
    // Tests start with exactly these two rows, 0 and 1. An injected camera therefore lands in row
    // 2, a number that some tests use directly.
    QVERIFY(refreshUntilRows(2));
}

void FinderMenuTest::cleanup()
{
    // A test that stops at a failed check may leave its menu open, and an open popup would take
    // the next test's clicks.
    for (QMenu* shown : dialog->findChildren<QMenu*>()) {
        shown->hide();
    }
    // The simulator goes before Refresh is clicked. Refresh empties the list and probes again;
    // with the cameras still running, their replies would fill it once more, and the next init
    // could count rows of the old process.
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
    // The row is found by the address it shows, not by a MAC address kept in the table. Tests that
    // move a camera therefore take its row number first and keep using that number.
    const QString address = camsim->HttpAddress(mac);
    return RowOf(*list(), address);
}

void FinderMenuTest::rightClickRow(int row)
{
    // A failed check here returns from this helper only. The calling test is marked as failed but
    // runs on, so what it does next must bear a menu that did not open.
    QVERIFY(row >= 0 && row < rowCount());
    rightClick(rowRect(row).center());
    QTRY_VERIFY(shown("cameraMenu"));
    // The menu's actions work on the current row, so the right click must have made the clicked
    // row the current one.
    QCOMPARE(currentRow(), row);
}

std::vector<CamsimProcess::Command> FinderMenuTest::commandsOf(const QString& mac) const
{
    std::vector<CamsimProcess::Command> commands;
    for (const CamsimProcess::Command& command : camsim->Commands()) {
        // Compared without regard to case, so that the way the simulator writes MAC addresses does
        // not matter. The commands keep the order in which they arrived, which the tests of
        // two-step exchanges rely on.
        if (command.mac.compare(mac, Qt::CaseInsensitive) == 0) {
            commands.push_back(command);
        }
    }
    return commands;
}

CameraEntry* FinderMenuTest::entryOfRow(int row)
{
    // The receive thread changes this chain as replies come in, so it is walked under the lock.
    // The lock ends with the return: a caller that writes to the entry takes it again.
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
    // `id` is the last byte of a MAC address that neither simulator camera has, so the reply makes
    // a new row. 0xF4 gives 02:00:00:00:00:F4. Tests take different ids because the windows
    // remember what was typed for a camera, and the window outlives the test.
    const SimulatedCamera camera{{127, 0, 0, 1}, {0x02, 0, 0, 0, 0, id}, port};
    injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(camera));
    // The list shows the port behind the address, leaving it out for port 80. The servers used
    // here listen on other ports, so the row is looked up with the port.
    const QString text = QStringLiteral("127.0.0.1:%1").arg(port);
    // The datagram passes through the receive thread before it becomes a row. Waiting this way
    // keeps the event loop running, which the window needs to add that row.
    if (!QTest::qWaitFor([&] { return RowOf(*list(), text) >= 0; })) {
        return -1;
    }
    return RowOf(*list(), text);
}

// A right click on a row opens the camera menu alone and selects the row. Neither camera is
// flagged as being on another subnet, so the plain list of actions is expected.
void FinderMenuTest::rowMenuOffersTheCameraActions()
{
    const int row = rowOf(kSecondMac);
    rightClickRow(row);
    QCOMPARE(ActionTexts(*menu("cameraMenu")), kCameraActions);
    QVERIFY(!shown("refreshMenu"));
    QCOMPARE(selectedRow(), row);
}

void FinderMenuTest::emptySpaceMenuOffersTheListsActions()
{
    // Three pixels above the lower edge of the viewport lies below the two rows, so the click
    // meets no camera.
    rightClick(QPoint(5, list()->viewport()->height() - 3));
    QMenu* refresh = menu("refreshMenu");
    QTRY_VERIFY(refresh->isVisible());
    QCOMPARE(ActionTexts(*refresh),
             (QStringList{QStringLiteral("&Refresh"), QStringLiteral("&Export list…"),
                          QStringLiteral("&Sort by"), QString(),
                          QStringLiteral("A&bout Ombrin finder")}));
    QVERIFY(!shown("cameraMenu"));

    // Taken before the action is chosen. The test waits for more probes than this, not for a
    // certain number, because one refresh may send more than one probe.
    const int probes = camsim->ProbesHeard();
    choose(refresh, QStringLiteral("Refresh"));
    QTRY_VERIFY(camsim->ProbesHeard() > probes);
    QTRY_COMPARE(rowCount(), 2);
    QVERIFY(!list()->selectionModel()->hasSelection());
}

void FinderMenuTest::aboutFromTheEmptySpaceMenuShowsTheVersion()
{
    // A version no build would carry shows that the label takes its text from the application. It
    // is set before the window opens, since the window is filled then.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    rightClick(QPoint(5, list()->viewport()->height() - 3));
    QTRY_VERIFY(shown("refreshMenu"));
    QStringList texts;
    bool closed = false;
    // The texts are collected here and compared after the window has closed. A failed QCOMPARE
    // inside the handler would return from the handler alone, before the button is clicked, and
    // leave the modal window open.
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
    // The suggested name holds the current day, and midnight may pass while the dialog is open.
    // The day is read before and after, and either is accepted.
    const QString dayBefore = QDate::currentDate().toString(Qt::ISODate);
    // The box that says where the list went.
    MessageBox::setNextAnswer(MessageBox::Ok);
    // The user pastes the file's path into the dialog and presses Enter.
    WhenModalWindow<QFileDialog>([&](QFileDialog& files) {
        auto& name = ControlOf<QLineEdit>(files, "fileNameEdit");
        // The suggested name and the starting folder are read before the paste, which replaces the
        // name.
        suggested = name.text();
        startedIn = files.directory().absolutePath();
        QGuiApplication::clipboard()->setText(path);
        name.selectAll();
        QTest::keyClick(&name, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(&name, Qt::Key_Return);
    });
    if (onRow) {
        // Whichever row the menu is opened on, the export covers the whole list: both ways in are
        // held to the same file below.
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
    // Lines end in CR LF, so splitting leaves an empty piece behind the last one. Skipping empty
    // parts drops it: the header and two cameras make 3 lines.
    const QStringList lines =
        QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("mac,ip,netmask,gateway,http_port,interface,same_subnet,"
                                      "address_conflict"));
    for (const auto& [mac, host] : {std::pair{kFirstMac, 10}, std::pair{kSecondMac, 11}}) {
        const QString port = camsim->HttpAddress(mac).section(QLatin1Char(':'), 1);
        // Cameras stand in the file in no fixed order, so each line is found by its beginning. The
        // beginning stops before the interface column, whose value depends on the machine; finding
        // it exactly once also rules out a camera written twice.
        const QString start = QStringLiteral("%1,%2,255.0.0.0,%3,%4,")
                                  .arg(mac, LoopbackAddress(host), LoopbackAddress(254), port);
        QVERIFY2(lines.filter(start).size() == 1, qPrintable(start));
        // The last column is address_conflict, and the two cameras have different addresses.
        QVERIFY(lines.filter(start).front().endsWith(QStringLiteral(",0")));
    }
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList(QStringLiteral("The list of 2 cameras was saved to %1.      ").arg(path)));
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
    // The list starts without a selection, because init has just refreshed it. Down selects a row
    // for the first two cases, and the third leaves the list as it is, so that its key has no
    // camera to act on.
    if (selected) {
        QTest::keyClick(list(), Qt::Key_Down);
        QVERIFY(list()->selectionModel()->hasSelection());
    }
    QTest::keyClick(list(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Looked up only after the key press: the camera menu may not exist before its first popup.
    QMenu* opened = menu(qPrintable(expectedMenu));
    QTRY_VERIFY(opened->isVisible());
    if (selected) {
        // The menu opens at the selected row.
        const QRect row = rowRect(selectedRow());
        // The menu's position is in screen coordinates and the row's rectangle in those of the
        // viewport, so one has to be converted. The menu's upper left corner must meet the row's
        // lower left one.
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
    // Names the form to expect instead of holding the text itself: the data rows are made before
    // init has started a simulator, so the camera's port is not known yet.
    QTest::addColumn<QString>("copied");
    QTest::newRow("Copy address") << "Copy address"
                                  << "address";
    QTest::newRow("Copy web address") << "Copy web address"
                                      << "web address";
    QTest::newRow("Copy MAC address") << "Copy MAC address"
                                      << "MAC address";
}

void FinderMenuTest::copyActionsPutTheCameraOnTheClipboard()
{
    QFETCH(QString, action);
    QFETCH(QString, copied);
    // Without this, text copied by an earlier data row could pass for the result of an action that
    // did nothing.
    QGuiApplication::clipboard()->clear();
    rightClickRow(rowOf(kSecondMac));
    choose(menu("cameraMenu"), action);
    const QString address = camsim->HttpAddress(kSecondMac);
    const QString expected = copied == QLatin1String("address")       ? address
                             : copied == QLatin1String("web address") ? "http://" + address
                                                                      : "00:11:22:33:44:66";
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void FinderMenuTest::copyShortcutCopiesTheAddress_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("in the list") << "cameraList";
    // The shortcut belongs to the window, so it must work from a control other than the list and
    // still copy the selected row.
    QTest::newRow("on Refresh") << "refreshButton";
}

void FinderMenuTest::copyShortcutCopiesTheAddress()
{
    QFETCH(QString, focus);
    QGuiApplication::clipboard()->clear();
    // Comes before the focus is set: a key press triggers a window's shortcut only while that
    // window is active.
    activateFinder();
    selectRow(rowOf(kFirstMac));
    QWidget& focused = ControlOf<QWidget>(*dialog, qPrintable(focus));
    focused.setFocus();
    QTest::keyClick(&focused, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), camsim->HttpAddress(kFirstMac));
}

void FinderMenuTest::refreshShortcutProbesAgain()
{
    activateFinder();
    selectRow(0);
    const int probes = camsim->ProbesHeard();
    QTest::keyClick(list(), Qt::Key_F5);
    // Checked without waiting: Refresh drops the selection at once, while the probes it sends and
    // the rows they bring back come later.
    QVERIFY(!list()->selectionModel()->hasSelection());
    QTRY_VERIFY(camsim->ProbesHeard() > probes);
    QTRY_COMPARE(rowCount(), 2);
}

void FinderMenuTest::networkSettingsOpensFilledFromTheEntry()
{
    const int row = rowOf(kSecondMac);
    rightClickRow(row);
    // The checks in the handler count only if it ran. This flag turns a window that never opened
    // into a failure.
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
        // The status labels repeat what the camera reported, while the fields above start from the
        // same values and are meant to be edited. Both are read from the entry when the window
        // opens.
        QCOMPARE(ControlOf<QLabel>(window, "statusIp").text(), LoopbackAddress(11));
        QCOMPARE(ControlOf<QLabel>(window, "statusNetmask").text(), QStringLiteral("255.0.0.0"));
        QCOMPARE(ControlOf<QLabel>(window, "statusGateway").text(), LoopbackAddress(254));
        QVERIFY(!ControlOf<QLabel>(window, "subnetNote").isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QVERIFY(seen);
    // Opening the window and leaving it with Esc must not send the camera anything.
    QVERIFY(camsim->Commands().empty());
}

void FinderMenuTest::networkSettingsNotesAnotherSubnet()
{
    const int row = rowOf(kFirstMac);
    CameraEntry* entry = entryOfRow(row);
    QVERIFY(entry != nullptr);
    {
        CameraListLock lock;
        // A camera on loopback counts as being on this computer's subnet, so the flag is cleared
        // by hand, under the lock shared with the receive thread. It has to happen before the menu
        // opens the window, which takes its note from the entry.
        entry->sameSubnet = false;
    }
    rightClickRow(row);
    bool noted = false;
    QString note;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        const QLabel& label = ControlOf<QLabel>(window, "subnetNote");
        // Visibility and text are taken while the window is open; once it is rejected, its labels
        // are no longer visible.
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

void FinderMenuTest::reachIsOfferedForAFlaggedCameraAndSaysWhyItCannot()
{
    const QString reach = QStringLiteral("&Reach from this computer…");
    const int row = rowOf(kFirstMac);
    rightClickRow(row);
    QVERIFY(!ActionTexts(*menu("cameraMenu")).contains(reach));
    menu("cameraMenu")->hide();

    CameraEntry* entry = entryOfRow(row);
    QVERIFY(entry != nullptr);
    {
        CameraListLock lock;
        entry->sameSubnet = false;
        // A card name that the machine is not expected to have, so the refusal and its reason come
        // out the same wherever the test runs.
        entry->interfaceName = "lan7";
    }
    // Offered for the flagged camera, but the helper would refuse it: disabled, with the
    // helper's own reason as its tip.
    const auto reachAction = [this, &reach]() -> QAction* {
        for (QAction* action : menu("cameraMenu")->actions()) {
            if (action->text() == reach) {
                return action;
            }
        }
        return nullptr;
    };
    rightClickRow(row);
    QStringList offered = kCameraActions;
    // Expected right behind "Copy &MAC address"; indexOf gives the place of that entry, and 1 more
    // is the place after it.
    offered.insert(offered.indexOf(QStringLiteral("Copy &MAC address")) + 1, reach);
    QCOMPARE(ActionTexts(*menu("cameraMenu")), offered);
    QVERIFY(reachAction() != nullptr);
    QVERIFY(!reachAction()->isEnabled());
    QCOMPARE(reachAction()->toolTip(), QStringLiteral("no network card lan7"));
    menu("cameraMenu")->hide();

    // Without the capability and without pkexec, the package to install is named first.
    {
        // Declared ahead of `user`, so the folder is still there when `user` ends: objects in a
        // block are destroyed in reverse order.
        const QTemporaryDir empty;
        const AsAUser user(QFile::encodeName(empty.path()));
        rightClickRow(row);
        QVERIFY(!reachAction()->isEnabled());
        QCOMPARE(reachAction()->toolTip(),
                 QStringLiteral("this needs pkexec, which is not installed (Debian package "
                                "\"pkexec\")"));
        menu("cameraMenu")->hide();
    }
    // The menu was only looked at, so the address must not be marked as reached, and no box may
    // have come up.
    QVERIFY(!list()
                 ->model()
                 ->index(row, kAddressColumn)
                 .data(Qt::ToolTipRole)
                 .toString()
                 .contains(QStringLiteral("Reached")));
    QVERIFY(MessageBox::recordedCaptions().isEmpty());
}

void FinderMenuTest::networkSettingsSubmitMovesTheChosenCamera()
{
    const int row = rowOf(kSecondMac);
    const int otherRow = rowOf(kFirstMac);
    // Kept to show at the end that the neighbouring camera's row was left alone.
    const QString otherText = RowText(*list(), otherRow);
    rightClickRow(row);
    const QString newIp = QStringLiteral("192.0.2.21");
    const int probes = camsim->ProbesHeard();
    bool closed = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        // An ampersand separates parameters in a query. The name arrives whole at the simulator
        // only if the window encodes it, which the comparison of the parameters shows.
        QTest::keyClicks(&ControlOf<QLineEdit>(window, "nameEdit"), QStringLiteral("Porch & Door"));
        TypeAddresses(window, newIp, QStringLiteral("255.255.255.0"), QStringLiteral("192.0.2.1"));
        // Answers are used up in order: the first goes to the question about leaving the subnet,
        // the second to the box with the result. They are queued before the click because both
        // boxes come up while the click is still being handled.
        MessageBox::setNextAnswer(MessageBox::Ok);
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "submitButton").click();
        closed = !window.isVisible();
        // The window closes itself after a success. If it did not, it has to be rejected here, or
        // choose would never return and the test would hang instead of failing.
        if (!closed) {
            window.reject();
        }
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    // The camera answered on loopback: the move takes it out of that card's subnet.
    QCOMPARE(MessageBox::recordedTexts(), (QStringList{kLeaveSubnet, kSuccess}));
    QVERIFY(closed);

    const std::vector<CamsimProcess::Command> commands = camsim->Commands();
    QCOMPARE(commands.size(), std::size_t{1});
    QCOMPARE(commands.front().mac.toLower(), kSecondMac);
    QCOMPARE(commands.front().path, QStringLiteral("/Cmd.cgi"));
    // A list of pairs, so the order of the parameters is checked along with their values.
    const Params expected{
        {"Cmd", "SetIP.cgi"},         {"Interface", "wlan0"},         {"Enable", "true"},
        {"IPWay", "manually"},        {"CameraName", "Porch & Door"}, {"IP", newIp},
        {"Netmask", "255.255.255.0"}, {"Gateway", "192.0.2.1"}};
    QCOMPARE(commands.front().params, expected);

    // The probe that follows brings the new address into the camera's own row.
    QTRY_VERIFY(camsim->ProbesHeard() > probes);
    // The reply from the new address changes the camera's own row instead of adding one: the row
    // keeps its number, and the count stays at 2.
    QTRY_COMPARE(RowText(*list(), row), rowText(newIp, kSecondMac));
    QCOMPARE(RowText(*list(), otherRow), otherText);
    QCOMPARE(rowCount(), 2);
}

void FinderMenuTest::failedNetworkSettingsSubmitShowsErrorAndStillProbes()
{
    // A port held but not listening, so a connection to it is refused at once. The object keeps
    // the port for the length of the test, so no other program can start answering there.
    const LoopbackTcpPort refusing;
    QVERIFY(refusing.Port() != 0);
    const SimulatedCamera camera{{127, 0, 0, 1}, {0x02, 0, 0, 0, 0, 0xF0}, refusing.Port()};
    injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(camera));
    QTRY_COMPARE(rowCount(), 3);

    rightClickRow(2);
    const int probes = camsim->ProbesHeard();
    bool stayedOpen = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        // Only the address is typed; the netmask and the gateway stay as the injected camera
        // reported them.
        TypeAddress(ControlOf<IpAddressCtrl>(window, "ipAddress"), QStringLiteral("192.0.2.50"));
        MessageBox::setNextAnswer(MessageBox::Ok);
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "submitButton").click();
        // After a failure the window must stay open so that the input can be corrected. It is
        // closed by hand once that has been noted.
        stayedOpen = window.isVisible();
        ControlOf<QPushButton>(window, "closeButton").click();
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QCOMPARE(
        MessageBox::recordedTexts(),
        (QStringList{kLeaveSubnet,
                     kError + QStringLiteral("\nThe camera at 127.0.0.1:%1 refused the connection.")
                                  .arg(refusing.Port())}));
    QVERIFY(stayedOpen);
    QTRY_VERIFY(camsim->ProbesHeard() > probes);
    // The simulator's cameras must not receive what was meant for the injected one.
    QVERIFY(camsim->Commands().empty());
}

void FinderMenuTest::escapeStopsWaitingForASlowCommand_data()
{
    QTest::addColumn<bool>("byCloseButton");
    QTest::newRow("Esc") << false;
    QTest::newRow("Close") << true;
}

// While Submit waits for a silent camera, the fields take no typing; Esc, or a click on Close,
// stops the wait at once, as the watchdog would at its end, and the window stays open to say
// that the camera may still apply what was sent. Closing it afterwards closes it.
void FinderMenuTest::escapeStopsWaitingForASlowCommand()
{
    QFETCH(bool, byCloseButton);
    const LoopbackTcpPort silent;
    // The system completes connections for a listening socket by itself, up to the length of its
    // queue. Nothing here accepts or answers them, so the request goes out and the wait for a
    // reply begins.
    QVERIFY(silent.Listen(4));
    const SimulatedCamera camera{{127, 0, 0, 1}, {0x02, 0, 0, 0, 0, 0xF1}, silent.Port()};
    injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(camera));
    QTRY_COMPARE(rowCount(), 3);

    rightClickRow(2);
    bool waited = false;
    QString nameAfterTyping;
    bool stayedOpen = false;
    bool closedAfter = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        auto& name = ControlOf<QLineEdit>(window, "nameEdit");
        Retype(name, QStringLiteral("Porch"));
        // Typing and the question before the request take their time, so the poll waits for
        // the request to run.
        QTimer poll;
        int polls = 0;
        connect(&poll, &QTimer::timeout, &window, [&] {
            // The count goes up only while no request is running. At the 2000th poll the steps
            // below run anyway, `waited` is then false, and the test fails instead of waiting on.
            if (!window.IsRunning() && ++polls < 2000) {
                return;
            }
            // Stopped before the clicks and keys, so that these steps run once even if handling
            // them lets the timer fire again.
            poll.stop();
            waited = window.IsRunning();
            // A click and typing, as a user might try during the wait. The field must ignore both,
            // so "Porch" is expected to come back unchanged and not as "Porchxyz".
            QTest::mouseClick(&name, Qt::LeftButton);
            QTest::keyClicks(&name, QStringLiteral("xyz"));
            nameAfterTyping = name.text();
            if (byCloseButton) {
                QTest::mouseClick(&ControlOf<QPushButton>(window, "closeButton"), Qt::LeftButton);
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
        });
        // Started before Submit because the click does not return until the wait is over. The
        // timer fires inside the event loop that runs meanwhile, and it is what ends the wait.
        poll.start(kPollMs);
        TypeAddress(ControlOf<IpAddressCtrl>(window, "ipAddress"), QStringLiteral("192.0.2.51"));
        MessageBox::setNextAnswer(MessageBox::Ok);
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "submitButton").click();
        stayedOpen = window.isVisible();
        // The first Esc ended the wait and left the window open. With no request running, this one
        // closes it.
        QTest::keyClick(&window, Qt::Key_Escape);
        closedAfter = !window.isVisible();
        if (!closedAfter) {
            window.reject();
        }
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QVERIFY(waited);
    QCOMPARE(nameAfterTyping, QStringLiteral("Porch"));
    QVERIFY(stayedOpen);
    QVERIFY(closedAfter);
    QCOMPARE(MessageBox::recordedTexts(),
             (QStringList{kLeaveSubnet,
                          kError + QStringLiteral("\nThe camera at 127.0.0.1:%1 had not answered "
                                                  "when you stopped waiting; it may still apply "
                                                  "what was sent.")
                                       .arg(silent.Port())}));
}

void FinderMenuTest::aWaitingWindowNamesItsCameraWithItsButtonsDisabled_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("send");
    // The order matters: the buttons found enabled are listed in this order, and after the wait
    // that list must equal this one.
    QTest::addColumn<QStringList>("buttons");
    // The button that stays enabled to stop the wait.
    QTest::addColumn<QString>("stop");
    // A control to click before sending: the loopback address the camera answers at is no
    // address to give it, so Network settings lets it take one by DHCP.
    QTest::addColumn<QString>("first");
    QTest::newRow("Network settings")
        << QStringLiteral("Network settings…") << QStringLiteral("/Cmd.cgi")
        << QStringLiteral("submitButton") << QStringList{"submitButton", "closeButton"}
        << QStringLiteral("closeButton") << QStringLiteral("dhcpCheck");
    QTest::newRow("Advanced Configuration")
        << QStringLiteral("Advanced configuration…") << QStringLiteral("/PPPoE.cgi")
        << QStringLiteral("savePppoeButton")
        << QStringList{"okButton", "cancelButton", "ddnsSettingButton", "dialNowButton",
                       "savePppoeButton"}
        << QStringLiteral("cancelButton") << QString();
    QTest::newRow("DDNS Setting") << QStringLiteral("DDNS settings…")
                                  << QStringLiteral("/SetDDNS.cgi") << QStringLiteral("okButton")
                                  << QStringList{"okButton", "cancelButton"}
                                  << QStringLiteral("cancelButton") << QString();
}

// While a command waits for a slow camera, its window says which camera that is, under the wait
// cursor, with its buttons disabled but the one that stops the wait; once the camera answers,
// all is as it was.
void FinderMenuTest::aWaitingWindowNamesItsCameraWithItsButtonsDisabled()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QString, send);
    QFETCH(QStringList, buttons);
    QFETCH(QString, stop);
    QFETCH(QString, first);
    ScriptedHttpServer slow;
    // The reply is held back until Release is called, so the wait lasts as long as the test needs
    // to look at the window, with no timing to guess.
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
    // Starts with a value no window can give, so a poll that never ran fails the comparison.
    // `lineAfter` starts as true for the same reason.
    QStringList enabledWhileWaiting{"(not seen)"};
    bool waitCursor = false;
    bool lineAfter = true;
    QStringList enabledAfter;
    rightClickRow(row);
    // Taken as a plain QDialog, the one handler serves all three windows; the data row names the
    // controls to use.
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
            // Compares the width of the text in the label's font with the room inside the label: a
            // line that is wider would be cut off.
            lineFits =
                line.fontMetrics().horizontalAdvance(line.text()) <= line.contentsRect().width();
            enabledWhileWaiting = enabledButtons(window);
            const QCursor* cursor = QGuiApplication::overrideCursor();
            waitCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
            // Comes last, once all has been read: the reply ends the wait, and with it the state
            // that is examined here.
            slow.Release();
        });
        poll.start(kPollMs);
        if (!first.isEmpty()) {
            // On its box: a check box takes clicks on its box and text only.
            auto& box = ControlOf<QAbstractButton>(window, first.toLatin1().constData());
            // The box is a square at the left edge, about as high as the control, so half the
            // height is used for both coordinates: a height of 20 gives the point (10, 10). The
            // middle of a wide control could lie beyond its text, where a click does nothing.
            QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.height() / 2, box.height() / 2));
        }
        MessageBox::setNextAnswer(MessageBox::Ok);
        QTest::mouseClick(&ControlOf<QPushButton>(window, send.toLatin1().constData()),
                          Qt::LeftButton);
        // Submit returns only after the reply has been handled and its box answered, so this is
        // the state after the wait.
        lineAfter = line.isVisible();
        enabledAfter = enabledButtons(window);
        if (window.isVisible()) {
            window.reject();
        }
    });
    choose(menu("cameraMenu"), action);
    QCOMPARE(lineWhileWaiting, QStringLiteral("Sending to %1…").arg(camera));
    QVERIFY(lineFits);
    QCOMPARE(enabledWhileWaiting, QStringList{stop});
    QVERIFY(waitCursor);
    QVERIFY(!lineAfter);
    QCOMPARE(enabledAfter, buttons);
}

void FinderMenuTest::advancedConfigurationReachesTheChosenCameraOnly()
{
    // The window is made at its first opening, not with the finder.
    const auto advanceCfgs = [] {
        // Top-level widgets include hidden windows, so this counts the windows that exist, whether
        // they are shown or not.
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            count += qobject_cast<CAdvanceCfg*>(window) != nullptr ? 1 : 0;
        }
        return count;
    };
    // Kept between calls because the window is: once made, it is used again, so a repeated run of
    // this test in the same process has to expect one window at the start.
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
        // The name comes from the DDNS settings that init gives the simulator, so finding it here
        // shows that the window read them from the camera.
        user = ControlOf<QLineEdit>(window, "userEdit").text();
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "okButton").click();
    });
    choose(menu("cameraMenu"), QStringLiteral("DDNS settings…"));
    QCOMPARE(user, QStringLiteral("alice"));
    QCOMPARE(MessageBox::recordedTexts(), QStringList{kSuccess});
    const std::vector<CamsimProcess::Command> commands = commandsOf(kFirstMac);
    // Opening the window reads the settings and OK writes them, hence two commands in this order,
    // all to the chosen camera.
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
        // Registered before the typing, because the box comes up during the third key press and
        // typing does not return until it is closed.
        WhenModalWindow<QMessageBox>([&](QMessageBox& box) {
            boxText = box.text();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        // "3" and "30" are accepted; the third digit would make 300, which is over 255, so the box
        // appears and the field goes back to "30".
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

void FinderMenuTest::networkSettingsRefusesAddressesThatCannotWork_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("netmask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    const QString mask = QStringLiteral("255.255.255.0");
    const QString gateway = QStringLiteral("192.0.2.1");
    QTest::newRow("broadcast address with a foreign gateway")
        << "192.0.2.255" << mask << "10.9.9.9"
        << "ipAddress"
        << "IP address 192.0.2.255 is the broadcast address of its subnet.";
    QTest::newRow("network address") << "192.0.2.0" << mask << gateway << "ipAddress"
                                     << "IP address 192.0.2.0 is the network address of its "
                                        "subnet.";
    QTest::newRow("no address") << "0.0.0.0" << mask << gateway << "ipAddress"
                                << "IP address 0.0.0.0 is not a host address.";
    QTest::newRow("limited broadcast") << "255.255.255.255" << mask << gateway << "ipAddress"
                                       << "IP address 255.255.255.255 is the broadcast address.";
    QTest::newRow("loopback") << "127.0.0.5" << mask << gateway << "ipAddress"
                              << "IP address 127.0.0.5 is a loopback address.";
    QTest::newRow("multicast") << "239.1.2.3" << mask << gateway << "ipAddress"
                               << "IP address 239.1.2.3 is a multicast address.";
    QTest::newRow("netmask with a hole") << "192.0.2.20"
                                         << "255.0.255.0" << gateway << "netmaskAddress"
                                         << "Netmask 255.0.255.0 is not a contiguous netmask.";
    QTest::newRow("empty netmask") << "192.0.2.20"
                                   << "0.0.0.0" << gateway << "netmaskAddress"
                                   << "Netmask 0.0.0.0 leaves no network.";
    QTest::newRow("/31") << "192.0.2.20"
                         << "255.255.255.254" << gateway << "netmaskAddress"
                         << "Netmask 255.255.255.254 leaves no room for hosts.";
    QTest::newRow("/32") << "192.0.2.20"
                         << "255.255.255.255" << gateway << "netmaskAddress"
                         << "Netmask 255.255.255.255 leaves no room for hosts.";
    QTest::newRow("gateway is the camera") << "192.0.2.20" << mask << "192.0.2.20"
                                           << "gatewayAddress"
                                           << "Gateway 192.0.2.20 is the camera's own IP address.";
    QTest::newRow("gateway outside the subnet")
        << "192.0.2.20" << mask << "10.9.9.9"
        << "gatewayAddress"
        << "Gateway 10.9.9.9 is outside the IP address's subnet.";
}

// Typed as a hand does, refused before anything is sent, with the focus in the field at fault.
void FinderMenuTest::networkSettingsRefusesAddressesThatCannotWork()
{
    QFETCH(QString, ip);
    QFETCH(QString, netmask);
    QFETCH(QString, gateway);
    QFETCH(QString, field);
    QFETCH(QString, message);
    rightClickRow(rowOf(kSecondMac));
    bool stayedOpen = false;
    QWidget* focused = nullptr;
    QWidget* faulty = nullptr;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        TypeAddresses(window, ip, netmask, gateway);
        // One more answer than boxes expected, so that a question shows in the texts.
        MessageBox::setNextAnswer(MessageBox::Ok);
        MessageBox::setNextAnswer(MessageBox::Cancel);
        QTest::mouseClick(&ControlOf<QPushButton>(window, "submitButton"), Qt::LeftButton);
        stayedOpen = window.isVisible();
        // Read before Esc, which closes the window and moves the focus elsewhere.
        focused = QApplication::focusWidget();
        faulty =
            &ControlOf<QLineEdit>(ControlOf<IpAddressCtrl>(window, qPrintable(field)), "octet1");
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QCOMPARE(MessageBox::recordedTexts(), QStringList{message});
    QVERIFY(stayedOpen);
    QCOMPARE(focused, faulty);
    QVERIFY(camsim->Commands().empty());
    QCOMPARE(RowText(*list(), rowOf(kSecondMac)), camsim->HttpAddress(kSecondMac));
}

// The camera answered on loopback; an address outside that card's subnets takes it out of
// reach. Cancel sends nothing and leaves the window open.
void FinderMenuTest::networkSettingsAsksBeforeAMoveOutOfReach()
{
    rightClickRow(rowOf(kSecondMac));
    bool stayedOpen = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        TypeAddresses(window, QStringLiteral("192.0.2.30"), QStringLiteral("255.255.255.0"),
                      QStringLiteral("192.0.2.1"));
        // Cancel answers the question. The OK behind it should stay unused: if a request went out
        // in spite of the Cancel, it would answer the result box, and that box would show in the
        // recorded texts.
        MessageBox::setNextAnswer(MessageBox::Cancel);
        MessageBox::setNextAnswer(MessageBox::Ok);
        QTest::mouseClick(&ControlOf<QPushButton>(window, "submitButton"), Qt::LeftButton);
        stayedOpen = window.isVisible();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QCOMPARE(MessageBox::recordedTexts(), QStringList{kLeaveSubnet});
    QVERIFY(stayedOpen);
    QVERIFY(camsim->Commands().empty());
}

// The camera's own name cannot be read, so the window keeps the one typed for each camera.
void FinderMenuTest::networkSettingsKeepsTheNameTypedForEachCamera()
{
    // Opens the window for one camera, notes the name it shows and whether the note about names is
    // visible, then types a new name. A null `typed` leaves the name alone, which is how the
    // second round reads it back.
    const auto open = [&](const QString& mac, const QString& typed) {
        rightClickRow(rowOf(mac));
        QString shown;
        bool noted = false;
        WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
            auto& name = ControlOf<QLineEdit>(window, "nameEdit");
            shown = name.text();
            noted = ControlOf<QLabel>(window, "nameNote").isVisible();
            if (!typed.isNull()) {
                Retype(name, typed);
            }
            QTest::mouseClick(&ControlOf<QPushButton>(window, "closeButton"), Qt::LeftButton);
        });
        choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
        return std::pair{shown, noted};
    };
    // Earlier tests may have typed names already: each camera is given one of its own first.
    QVERIFY(open(kFirstMac, QStringLiteral("Porch")).second);
    QVERIFY(open(kSecondMac, QStringLiteral("Gate")).second);
    QCOMPARE(open(kFirstMac, QString()), (std::pair{QStringLiteral("Porch"), true}));
    QCOMPARE(open(kSecondMac, QString()), (std::pair{QStringLiteral("Gate"), true}));
    QVERIFY(camsim->Commands().empty());
}

void FinderMenuTest::networkSettingsDescribesAnAddressConflict()
{
    // Another MAC address answers at the first camera's address.
    const int firstRow = rowOf(kFirstMac);
    const int port = camsim->HttpAddress(kFirstMac).section(QLatin1Char(':'), 1).toInt();
    SimulatedCamera twin{Bytes(LoopbackAddress(10)), {0x02, 0, 0, 0, 0, 0xF4}, port};
    // The same netmask as the first camera's, so that the two differ in nothing but the MAC
    // address and no note about another subnet can come in.
    twin.netmask = {255, 0, 0, 0};
    injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(twin));
    QTRY_COMPARE(RowCount(*list()), 3);

    rightClickRow(firstRow);
    QString note;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        const QLabel& label = ControlOf<QLabel>(window, "subnetNote");
        note = label.isVisible() ? label.text() : QString();
        window.reject();
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QVERIFY2(note.startsWith(QStringLiteral("Another camera reports the same address")),
             qPrintable(note));
    QVERIFY2(note.endsWith(QStringLiteral("\nAnother camera answers at this address: the "
                                          "command may reach that camera instead.")),
             qPrintable(note));
    QVERIFY2(!note.contains(QStringLiteral("subnet")), qPrintable(note));
}

void FinderMenuTest::networkSettingsSeesTheCameraMovedBeforeItAnswered_data()
{
    // The way the server ends the connection travels as an int and is cast back in the test. Each
    // row also has its own id, hence its own MAC address, so nothing typed for the one camera
    // shows up for the other.
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("said");
    QTest::newRow("connection dropped")
        << static_cast<int>(ScriptedHttpServer::Reply::Ending::Reset) << 0xF5
        << QStringLiteral("The camera moved to %1 before it could answer.");
    QTest::newRow("no answer in time")
        << static_cast<int>(ScriptedHttpServer::Reply::Ending::Hold) << 0xF6
        << QStringLiteral("The camera answered late: it is now at %1.");
}

// A camera that takes its new address before it answers cuts the connection, or never answers:
// the window looks again before it reports, finds the camera by its MAC address at its new
// address, and says so; its row shows that address.
void FinderMenuTest::networkSettingsSeesTheCameraMovedBeforeItAnswered()
{
    QFETCH(int, ending);
    QFETCH(int, id);
    QFETCH(QString, said);
    // The one scripted reply has no content: depending on the data row, the connection is reset or
    // held open without an answer.
    ScriptedHttpServer dropping(
        {{std::string(), static_cast<ScriptedHttpServer::Reply::Ending>(ending)}});
    const auto mac = static_cast<std::uint8_t>(id);
    const int row = injectCamera(mac, dropping.BaseUrl());
    QVERIFY(row >= 0);
    const int port =
        QString::fromStdString(dropping.BaseUrl()).section(QLatin1Char(':'), 2).toInt();
    const QString newIp = QStringLiteral("192.0.2.60");
    // The camera answers the probes at its new address once the command has reached it.
    QTimer moved;
    QObject::connect(&moved, &QTimer::timeout, &moved, [&] {
        // Waits until the server has the request, so the camera cannot appear at its new address
        // before it was told to move. Stopping the timer sends the reply once.
        if (!dropping.Requests().empty()) {
            moved.stop();
            // The same MAC address as the injected camera with the new IP address. The finder
            // takes it as that camera having moved, so its row changes instead of a new one being
            // added.
            const SimulatedCamera at{Bytes(newIp), {0x02, 0, 0, 0, 0, mac}, port};
            injector.SendTo(CurrentDiscoveryEndpoint().port, ReplyDatagram(at));
        }
    });
    moved.start(kPollMs);

    rightClickRow(row);
    bool closed = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        TypeAddress(ControlOf<IpAddressCtrl>(window, "ipAddress"), newIp);
        MessageBox::setNextAnswer(MessageBox::Ok);
        MessageBox::setNextAnswer(MessageBox::Ok);
        QTest::mouseClick(&ControlOf<QPushButton>(window, "submitButton"), Qt::LeftButton);
        closed = !window.isVisible();
        if (!closed) {
            window.reject();
        }
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QCOMPARE(MessageBox::recordedTexts(),
             (QStringList{kLeaveSubnet, kSuccess + u'\n' + said.arg(newIp)}));
    QVERIFY(closed);
    // Looking for the camera again must not send the command a second time.
    QCOMPARE(dropping.Requests().size(), std::size_t{1});
    QTRY_COMPARE(RowText(*list(), row), QStringLiteral("%1:%2").arg(newIp).arg(port));
}

// A camera that answers Submit only after the request has timed out, and takes its new address
// 6 s after that: the window keeps looking for it by its MAC address, finds it where it was
// sent, and says so; its title and Connection status follow it there.
void FinderMenuTest::networkSettingsFollowsACameraThatAnswersLate()
{
    const int row = rowOf(kFirstMac);
    // The camera keeps its port when its address changes, so the port is read from the row first
    // and put together with the new address in the checks below.
    const QString port = RowText(*list(), row).section(QLatin1Char(':'), 1);
    // Out of this computer's subnets: its web server cannot follow, but its replies do.
    const QString newIp = QStringLiteral("192.0.2.50");
    rightClickRow(row);
    QString title;
    QString status;
    bool closed = false;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        TypeAddresses(window, newIp, QStringLiteral("255.255.255.0"), QStringLiteral("192.0.2.1"));
        MessageBox::setNextAnswer(MessageBox::Ok);
        MessageBox::setNextAnswer(MessageBox::Ok);
        QTest::mouseClick(&ControlOf<QPushButton>(window, "submitButton"), Qt::LeftButton);
        // Read after Submit has returned, when the window has found the camera again, and before
        // it is dismissed. The title and the status label must show the new address by then.
        title = window.windowTitle();
        status = ControlOf<QLabel>(window, "statusIp").text();
        closed = !window.isVisible();
        if (!closed) {
            window.reject();
        }
    });
    choose(menu("cameraMenu"), QStringLiteral("Network settings…"));
    QCOMPARE(
        MessageBox::recordedTexts(),
        (QStringList{
            kLeaveSubnet,
            kSuccess + QStringLiteral("\nThe camera answered late: it is now at %1.").arg(newIp)}));
    QCOMPARE(title, QStringLiteral("%1:%2 - Network settings").arg(newIp, port));
    QCOMPARE(status, newIp);
    QVERIFY(closed);
    QCOMPARE(commandsOf(kFirstMac).size(), std::size_t{1});
    QTRY_VERIFY(RowOf(*list(), QStringLiteral("%1:%2").arg(newIp, port)) >= 0);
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
        // The mail password field takes typing only while this box is ticked. The box is clicked
        // only when it is clear, since a click on a ticked one would lock the field.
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
        // Read before anything is typed or saved, so these are the values the window chose to show
        // for this camera.
        for (const char* edit : {"pppoePasswordEdit", "mailPasswordEdit"}) {
            shownForOther << ControlOf<QLineEdit>(window, edit).text();
        }
        MessageBox::setNextAnswer(MessageBox::Ok);
        ControlOf<QPushButton>(window, "savePppoeButton").click();
        PressCancel(window);
    });
    choose(menu("cameraMenu"), QStringLiteral("Advanced configuration…"));
    QCOMPARE(shownForOther, QStringList({QString(), QString()}));
    // The whole request is compared, not just the fields: the empty Pass and MailPassWord show
    // that the first camera's passwords are not sent to this one either.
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
    // Opens the DDNS window for a row, returns what its three fields show at first, types the
    // passwords and saves. A null `pass` types nothing, so OK sends back what the window already
    // held.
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
    // One reply for each of the two times this camera's window is opened. It gives a user name but
    // no passwords, so any password shown must have been kept by the finder.
    other.Script("/GetDDNS.cgi", {otherReply});
    other.Script("/GetDDNS.cgi", {otherReply});

    QCOMPARE(openDdns(otherRow, QStringLiteral("pwB"), QStringLiteral("proxyB")),
             QStringList({"bob", "", ""}));
    QCOMPARE(openDdns(rowOf(kFirstMac), QStringLiteral("pwA"), QStringLiteral("proxyA")),
             QStringList({"alice", "", ""}));
    // On the second opening bob's passwords come back, although the other camera was given its own
    // in between.
    QCOMPARE(openDdns(otherRow, QString(), QString()), QStringList({"bob", "pwB", "proxyB"}));

    const std::string setDdns = "/SetDDNS.cgi?Enable=true&User=bob&Pass=pwB&DomainName=&Proxy="
                                "&ProxyUser=&ProxyPass=proxyB";
    QCOMPARE(other.Targets(),
             std::vector<std::string>({"/GetDDNS.cgi", setDdns, "/GetDDNS.cgi", setDdns}));
    const std::vector<CamsimProcess::Command> first = commandsOf(kFirstMac);
    QCOMPARE(first.size(), std::size_t{2});
    // Seven parameters, in the order of the request above: Enable, User, Pass, DomainName, Proxy,
    // ProxyUser, ProxyPass. Counted from 0, Pass is number 2 and ProxyPass number 6.
    QCOMPARE(first[1].params.size(), std::size_t{7});
    QCOMPARE(first[1].params[2], (std::pair<QString, QString>{"Pass", "pwA"}));
    QCOMPARE(first[1].params[6], (std::pair<QString, QString>{"ProxyPass", "proxyA"}));
}

void FinderMenuTest::everyControlHasAnAccessibleName()
{
    QCOMPARE(UnnamedControls(*dialog), QStringList());

    // A row says its address, and each cell its column's header and its row's address.
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list());
    QVERIFY(rows != nullptr && rows->tableInterface() != nullptr);
    QCOMPARE(rows->tableInterface()->rowCount(), 2);
    QCOMPARE(rows->tableInterface()->columnCount(), kCameraColumnCount);
    for (int row = 0; row < 2; ++row) {
        QAccessibleInterface* const address = rows->tableInterface()->cellAt(row, 0);
        QCOMPARE(address->text(QAccessible::Name), RowText(*list(), row));
        QAccessibleInterface* const mac = rows->tableInterface()->cellAt(row, kMacColumn);
        const QList<QAccessibleInterface*> columnHeaders =
            mac->tableCellInterface()->columnHeaderCells();
        const QList<QAccessibleInterface*> rowHeaders = mac->tableCellInterface()->rowHeaderCells();
        // A failed QCOMPARE returns from the test at once; the guard frees the header cells on
        // that way out too.
        const auto release = qScopeGuard([&] {
            Release(columnHeaders);
            Release(rowHeaders);
        });
        QCOMPARE(columnHeaders.size(), 1);
        QCOMPARE(columnHeaders.front()->text(QAccessible::Name), QStringLiteral("MAC address"));
        QCOMPARE(rowHeaders.size(), 1);
        QCOMPARE(rowHeaders.front()->text(QAccessible::Name), RowText(*list(), row));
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
    // Every item of every list menu has a mnemonic of its own within its menu.
    for (const char* name : {"cameraMenu", "refreshMenu", "sortMenu"}) {
        QStringList keys;
        for (const QAction* action : menu(name)->actions()) {
            if (!action->isSeparator()) {
                // The letter after the ampersand is the mnemonic: "Ad&vanced configuration…" gives
                // "v". An action without an ampersand gives -1 and fails by its own text.
                const qsizetype mark = action->text().indexOf(QLatin1Char('&'));
                QVERIFY2(mark >= 0, qPrintable(action->text()));
                keys << action->text().mid(mark + 1, 1).toLower();
            }
        }
        // Counted before the duplicates go: if two actions share a letter, fewer keys remain than
        // there were actions, and the comparison fails.
        const qsizetype items = keys.size();
        keys.removeDuplicates();
        QCOMPARE(keys.size(), items);
    }

    CameraAddresses camera;
    camera.rowText = "192.0.2.10";
    std::string typedName;
    CameraReaches reaches(*dialog);
    NetworkSettingsDlg network(credentials, camera, typedName, reaches);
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
    QCOMPARE(AccessibleChildren(*dialog), QStringList({"cameraList", "filterEdit", "helpText",
                                                       "refreshButton", "listMenuButton"}));

    rightClickRow(rowOf(kSecondMac));
    QStringList read;
    WhenModalWindow<NetworkSettingsDlg>([&](NetworkSettingsDlg& window) {
        for (const char* name : {"statusIp", "statusNetmask", "statusGateway"}) {
            QAccessibleInterface* value =
                QAccessible::queryAccessibleInterface(&ControlOf<QLabel>(window, name));
            QStringList labels;
            // The relations are asked for from the value's side: each pair holds an element that
            // labels it and the kind of relation. The argument limits them to labels.
            for (const auto& [label, relation] : value->relations(QAccessible::Label)) {
                labels << label->text(QAccessible::Name);
            }
            // The order of the relations is not fixed, so the names are sorted before they are
            // joined. "Connection status" comes ahead of "IP", "Netmask" and "Gateway" in that
            // order.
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
    // Taken as a plain QDialog, so that the file dialog of the export is covered as well.
    // Rejecting it saves nothing and brings up no box.
    WhenModalWindow<QDialog>([&](QDialog& window) {
        opened = QString::fromLatin1(window.metaObject()->className());
        // Read while the window is open, since its native window exists from the time it is shown.
        // The class name is kept to tell which window a failure is about.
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
    QTest::addColumn<bool>("mailPasswordOn");
    QTest::addColumn<QStringList>("order");
    // Each address is one stop, its first field; the MAC address, the mail password box while
    // its check box is clear and the DDNS state are read-only, and no stop.
    QTest::newRow("Network settings") << "network" << false << QStringList{"nameEdit",
                                                                           "dhcpCheck",
                                                                           "ipAddress/octet1",
                                                                           "netmaskAddress/octet1",
                                                                           "gatewayAddress/octet1",
                                                                           "statusIp",
                                                                           "statusNetmask",
                                                                           "statusGateway",
                                                                           "submitButton",
                                                                           "closeButton"};
    const QStringList advanced{
        "dhcpCheck",         "dns0Edit",       "dns1Edit",          "dns2Edit",
        "ddnsSettingButton", "pppoeUserEdit",  "pppoePasswordEdit", "dialOnPowerUpCheck",
        "sendMailCheck",     "mailServerEdit", "mailUserEdit",      "mailPasswordCheck",
        "senderEdit",        "receiverEdit",   "subjectEdit",       "dialNowButton",
        "savePppoeButton",   "okButton",       "cancelButton"};
    QTest::newRow("Advanced Configuration") << "advanced" << false << advanced;
    QStringList ticked = advanced;
    // Ticking the box makes the field behind it editable, which adds one stop right after the box
    // and leaves the rest of the order as it was.
    ticked.insert(ticked.indexOf(QStringLiteral("mailPasswordCheck")) + 1,
                  QStringLiteral("mailPasswordEdit"));
    QTest::newRow("Advanced Configuration, mail password ticked") << "advanced" << true << ticked;
    QTest::newRow("DDNS Setting") << "ddns" << false
                                  << QStringList{"enableCheck",    "userEdit",  "passEdit",
                                                 "domainNameEdit", "proxyEdit", "proxyUserEdit",
                                                 "proxyPassEdit",  "okButton",  "cancelButton"};
}

// Tab and Shift+Tab, pressed through each window, stop at each control once, in the order of
// the layout, and go the same way back.
void FinderMenuTest::tabOrderFollowsTheLayout()
{
    QFETCH(QString, window);
    QFETCH(bool, mailPasswordOn);
    QFETCH(QStringList, order);
    CameraAddresses camera;
    std::string typedName;
    CameraReaches reaches(*dialog);
    NetworkSettingsDlg network(credentials, camera, typedName, reaches);
    QWidget* form = &network;
    if (window == QLatin1String("advanced")) {
        form = &dialog->AdvanceCfgDialog();
    } else if (window == QLatin1String("ddns")) {
        form = &dialog->AdvanceCfgDialog().ddnsDialog;
    }
    form->show();
    // Also hides the window when a check fails. The advanced and DDNS windows outlive this test,
    // and one left open would disturb the tests after it.
    const auto hide = qScopeGuard([form] { form->hide(); });
    QApplication::setActiveWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    // Found only in the advanced window; the others have no such box and skip this part. The box
    // may still be ticked from an earlier test, so it is brought to the state that the data row
    // asks for.
    if (auto* box = form->findChild<QCheckBox*>(QStringLiteral("mailPasswordCheck"))) {
        // A click on its box, as a hand ticks or clears it.
        if (box->isChecked() != mailPasswordOn) {
            QTest::mouseClick(box, Qt::LeftButton, {},
                              QPoint(box->height() / 2, box->height() / 2));
        }
        QCOMPARE(box->isChecked(), mailPasswordOn);
    }
    // The part before the slash names the control itself, so an address given as
    // "ipAddress/octet1" would be looked up as "ipAddress". A name without a slash is used whole.
    QWidget* first = form->findChild<QWidget*>(order.front().section(QLatin1Char('/'), 0, 0));
    QVERIFY(first != nullptr);
    // A control with a focus proxy passes the focus on to it and never holds it itself. TabStops
    // would then wait in vain for the focus to come back to that control.
    first = first->focusProxy() != nullptr ? first->focusProxy() : first;
    QCOMPARE(TabStops(*form, *first, true), order);
    QStringList back{order.front()};
    // Going back starts at the same control and runs through the others from the end: A, B, C, D
    // becomes A, D, C, B.
    for (qsizetype i = order.size() - 1; i > 0; --i) {
        back << order[i];
    }
    QCOMPARE(TabStops(*form, *first, false), back);
}

// A read-only field looks it: on the window's background, not a field's.
void FinderMenuTest::readOnlyFieldsLookReadOnly()
{
    CAdvanceCfg& advanced = dialog->AdvanceCfgDialog();
    const QLineEdit& typed = ControlOf<QLineEdit>(advanced, "mailServerEdit");
    const QLineEdit& state = ControlOf<QLineEdit>(advanced.ddnsDialog, "infoEdit");
    QVERIFY(state.isReadOnly());
    // Base is the colour behind the text of a field and Window the one around it. Equal colours
    // make the field blend in; the editable field is then compared with it, so that a theme using
    // one colour for both would not pass unnoticed.
    QCOMPARE(state.palette().color(QPalette::Base), state.palette().color(QPalette::Window));
    QVERIFY(typed.palette().color(QPalette::Base) != state.palette().color(QPalette::Base));
    CameraAddresses camera;
    camera.macText = "02:00:00:00:00:01";
    std::string typedName;
    CameraReaches reaches(*dialog);
    NetworkSettingsDlg network(credentials, camera, typedName, reaches);
    const QLineEdit& mac = ControlOf<QLineEdit>(network, "macEdit");
    QVERIFY(mac.isReadOnly());
    QCOMPARE(mac.palette().color(QPalette::Base), mac.palette().color(QPalette::Window));
    QVERIFY(ControlOf<QLineEdit>(network, "nameEdit").palette().color(QPalette::Base) !=
            mac.palette().color(QPalette::Base));
}

QTEST_MAIN(FinderMenuTest)
#include "FinderMenuTest.moc"
