/*
 * Drives the finder window as a user and a network would: stores camera replies from a thread of
 * their own, clicks and types, and checks the rows, the panel, the placeholder text, the opened
 * URLs and the message boxes. Each test, and each data row of one, gets a new window from init()
 * and must leave the global camera list empty for cleanup(). A reply is in the list at once, but
 * its row is written only when the GUI thread handles its events, which is why row checks wait
 * with QTRY_COMPARE. The discovery endpoint and the http handler are shared by the whole process,
 * so a test that changes one has to put it back.
 */
#include "AboutDlg.h"
#include "CameraList.h"
#include "CameraRows.h"
#include "CameraRowsCheck.h"
#include "CameraRowsModel.h"
#include "CameraText.h"
#include "DialogUnits.h"
#include "DiscoveryEndpoint.h"
#include "FinderWindowTest.h"
#include "IconButton.h"
#include "IpAddressCtrl.h"
#include "MessageBox.h"
#include "NetworkCards.h"
#include "Probe.h"
#include "QuarnApp.h"
#include "QuarnDlg.h"
#include "ScriptedCredentialsPrompt.h"
#include "SimulatedCamera.h"
#include "UdpSocket.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString kHelpText =
    QStringLiteral("This dialog displays the Ombrin(s) connected to your internal network. "
                   "Double-click on the IP address to open that Ombrin\u2019s user interface in "
                   "your web browser.");

// The three differ in the last byte of both address and MAC. A copy with the same MAC but another
// address or port stands for the same camera, changed.
const SimulatedCamera cameraA{{192, 0, 2, 10}, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 80};
const SimulatedCamera cameraB{{192, 0, 2, 11}, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F}, 80};
const SimulatedCamera cameraC{{192, 0, 2, 12}, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x60}, 80};

SimulatedCamera WithPort(SimulatedCamera camera, int port)
{
    camera.httpPort = port;
    return camera;
}

// A receive thread that ends at once: the tests store replies themselves.
RxThreadStarter IdleRxThread(int* starts = nullptr)
{
    // The counter is captured as a pointer, so it must outlive the starter. The thread has nothing
    // to do but is a real, joinable one, as the caller expects to get.
    return [starts](void*) {
        if (starts != nullptr) {
            ++*starts;
        }
        return std::thread([] {});
    };
}

QStringList Rows(const QTableView& list)
{
    // Comparing the whole list checks the number of rows and their order along with the texts.
    QStringList rows;
    for (int i = 0; i < RowCount(list); ++i) {
        rows << RowText(list, i);
    }
    return rows;
}

// The first cell of a row as a screen reader has it.
QAccessibleInterface* AccessibleRow(QTableView& list, int row)
{
    // Null when the list offers no table interface, so callers check the result before they use
    // it.
    QAccessibleInterface* const table = QAccessible::queryAccessibleInterface(&list);
    return table != nullptr && table->tableInterface() != nullptr
               ? table->tableInterface()->cellAt(row, 0)
               : nullptr;
}

QVariant RowData(const QTableView& list, int row, int role)
{
    return list.model()->index(row, 0).data(role);
}

// Stores every reply, in order, from one thread of its own; the GUI thread waits meanwhile, so
// no row work is taken before the last one is stored.
void StoreAllFromReceiveThread(const std::vector<SimulatedCamera>& cameras, void* context)
{
    // Capturing by reference is enough, since the join below ends the thread before the arguments
    // go.
    std::thread receiver([&] {
        for (const SimulatedCamera& camera : cameras) {
            const auto area = ReplyArea(camera);
            StoreReply(area, kReplyLength, context);
        }
    });
    receiver.join();
}

const CameraEntry* EntryWithMac(const std::array<std::uint8_t, 6>& mac)
{
    // The lock covers the search only. The pointer returned is good for as long as the entry stays
    // in the list: ClearCameraList, Refresh and closing the window all end that.
    CameraListLock lock;
    for (const CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        if (entry->mac == mac) {
            return entry;
        }
    }
    return nullptr;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and once more for every data row,
// so no row sees the window of the one before. A slot whose name ends in _data fills the table for
// the slot without that ending.
class FinderDialogTest : public FinderWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowShowsTheTemplate();
    void visibleTextsAreWhole();
    void iconsAndIconButtons();
    void nameEditTakesAtMostTwentyCharacters();
    void rowTextAndOpenedUrl_data();
    void rowTextAndOpenedUrl();
    void laterReplyRewritesOnlyItsRow();
    void portChangeKeepsTheRow();
    void laterReplyChangesTheSameRowInPlace();
    void rowsStandInReplyOrderUnsorted();
    void waitingRowWorkKeepsOneUpdatePerCamera();
    void emptyListSaysWhatItWaitsFor();
    void listTakesTheRoomOfAResizedWindow();
    void withoutACardTheListSaysSo();
    void rowShowsCardDetailsAndSubnetWarning_data();
    void rowShowsCardDetailsAndSubnetWarning();
    void camerasAtOneAddressAreFlaggedUntilOneMoves();
    void selectionFillsThePanel();
    void dhcpBoxDisablesTheAddressControls();
    void selectionOfRowWithoutEntryChangesNothing();
    void doubleClickWithNothingSelectedOpensNothing();
    void doubleClickWithoutABrowserShowsTheAddressToCopy();
    void refreshEmptiesListFieldsAndSelection_data();
    void refreshEmptiesListFieldsAndSelection();
    void closingTheWindowForgetsTheSelection();
    void keyClosesTheWindow_data();
    void keyClosesTheWindow();
    void systemCommand_data();
    void systemCommand();
    void startWithoutSocketsShowsString103();
    void rxThreadFailureEndsTheProcess();

private:
    // Passes the window of the moment as context, so after a test has replaced `dialog` the
    // replies go to the new one.
    void store(const SimulatedCamera& camera) { StoreFromReceiveThread(camera, dialog.get()); }

    UdpSocket probeReceiver;
    // Handed to each window. `dialog` belongs to the base class and would outlive this member, but
    // cleanup() has ended the window by then.
    ScriptedCredentialsPrompt credentials;
};

void FinderDialogTest::initTestCase()
{
    // Probes from Refresh go to this socket on loopback, never onto the network.
    QVERIFY(probeReceiver.IsOpen());
    SetDiscoveryEndpoint({probeReceiver.Port(), "127.0.0.1"});
    // Web addresses go to this object's openUrl from here on, not to a browser; the tests compare
    // what has gathered in openedUrls.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
}

void FinderDialogTest::cleanupTestCase()
{
    // The handler is this test object, which must not stay registered once it is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void FinderDialogTest::init()
{
    MessageBox::clearRecorded();
    openedUrls.clear();
    // Has to come before the window is built: a window size kept from an earlier test would
    // replace the first-time size that windowShowsTheTemplate measures.
    QSettings(QStringLiteral("ombrin"), QStringLiteral("ombrin-finder")).clear();
    dialog = std::make_unique<CQuarnDlg>(credentials, IdleRxThread());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
}

void FinderDialogTest::cleanup()
{
    // Ending the window must also have emptied the camera list. A test that stores a reply after
    // its window has closed clears the list itself, or it fails here.
    dialog.reset();
    QCOMPARE(CameraList.head, nullptr);
}

void FinderDialogTest::windowShowsTheTemplate()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrin finder"));
    QStringList visible;
    // Only direct children count, so the parts inside the list or another control do not show up
    // by name.
    for (QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            visible << child->objectName();
        }
    }
    // The comparison fixes the order as well as the names. The panel's controls exist already but
    // are hidden, so none of them may appear here.
    QCOMPARE(visible, (QStringList{"cameraList", "filterEdit", "helpText", "refreshButton",
                                   "listMenuButton"}));
    QCOMPARE(control<QLabel>("helpText")->text(), kHelpText);
    QCOMPARE(control<QPushButton>("advancedButton")->text(), QStringLiteral("Advanced ..."));
    QCOMPARE(control<QCheckBox>("dhcpCheck")->text(), QStringLiteral("Automatically by DHCP"));
    QVERIFY(control<QLabel>("panelHelpText")
                ->text()
                .startsWith(QStringLiteral(
                    "You can change camera name, IP address, and Gateway Address: \n1) ")));
    QVERIFY(control<QLineEdit>("macEdit")->isReadOnly());
    QVERIFY(list()->hasFocus());

    // The template's 146 by 166 dialog units, in the dialog font's base units.
    const DialogBaseUnits units = BaseUnitsOf(dialog->font());
    // At least that; the first time wide enough for every column, the notes with room for
    // their longest short note, and tall enough for fifteen rows.
    QCOMPARE(dialog->minimumSize(), DialogUnitsToPixels(QSize(146, 166), units));
    // The notes column is measured by its longest short note rather than by its present width; the
    // columns before it count with the width they have. Together they must fit in the viewport
    // without scrolling.
    int columns = list()->fontMetrics().horizontalAdvance(
        QStringLiteral("Shares its address with another camera"));
    for (int column = 0; column < kNotesColumn; ++column) {
        columns += list()->columnWidth(column);
    }
    QVERIFY2(columns <= list()->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(list()->viewport()->width())));
    QVERIFY(list()->viewport()->height() >= 15 * list()->verticalHeader()->defaultSectionSize());
    const QRect listAtLeast = DialogUnitsToPixels(QRect(16, 19, 112, 72), units);
    // Only the right and bottom edges move, by what the window has beyond its minimum: a window
    // 200 pixels wider than that gives a list 200 pixels wider, with the same top left corner.
    QCOMPARE(list()->geometry(),
             listAtLeast.adjusted(0, 0, dialog->width() - dialog->minimumWidth(),
                                  dialog->height() - dialog->minimumHeight()));
    // QFontInfo tells the family really in use, not the one asked for. Liberation Sans Narrow is
    // accepted because it has the metrics of Arial Narrow.
    const QString family = QFontInfo(dialog->font()).family();
    QVERIFY2(family == "Arial Narrow" || family == "Liberation Sans Narrow", qPrintable(family));
}

void FinderDialogTest::visibleTextsAreWhole()
{
    const QFontMetrics metrics(dialog->font());
    QLabel* help = control<QLabel>("helpText");
    // The text is wrapped at the label's own width in a rectangle far taller than needed, so the
    // height that comes back is what the text takes and not what the label allows.
    const QRect needed = metrics.boundingRect(QRect(0, 0, help->width(), 10000),
                                              Qt::TextWordWrap | Qt::AlignLeft, help->text());
    QVERIFY2(needed.height() <= help->height(),
             qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(help->height())));

    // A button smaller than its size hint would cut its text.
    QPushButton* refresh = control<QPushButton>("refreshButton");
    QVERIFY(refresh->sizeHint().width() <= refresh->width());
    QVERIFY(refresh->sizeHint().height() <= refresh->height());

    // The widest address a camera's port field gives, in its column.
    const int widest = metrics.horizontalAdvance(QStringLiteral("255.255.255.255:65535"));
    QVERIFY(widest <= list()->columnWidth(0));
}

void FinderDialogTest::iconsAndIconButtons()
{
    QList<int> sizes;
    for (const QSize& size : dialog->windowIcon().availableSizes()) {
        sizes << size.width();
    }
    // The order counts too: the largest size comes first.
    QCOMPARE(sizes, (QList<int>{48, 32, 16}));
    for (const char* name : {"submitButton", "exitButton"}) {
        IconButton* button = control<IconButton>(name);
        QCOMPARE(button->iconSize(), QSize(32, 32));
        QVERIFY(!button->icon().isNull());
        QVERIFY(!button->isFlat());
    }
}

void FinderDialogTest::nameEditTakesAtMostTwentyCharacters()
{
    QLineEdit* name = control<QLineEdit>("nameEdit");
    QCOMPARE(name->maxLength(), 20);
    // The field is hidden along with the rest of the panel, so it is shown for the typing.
    name->show();
    QTest::keyClicks(name, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    // Of the 26 letters typed the first 20 stay, up to "t"; the rest are dropped, not put in place
    // of earlier ones.
    QCOMPARE(name->text(), QStringLiteral("abcdefghijklmnopqrst"));
}

void FinderDialogTest::rowTextAndOpenedUrl_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("url");
    QTest::newRow("port 0") << 0 << "192.0.2.10"
                            << "http://192.0.2.10";
    QTest::newRow("port 80") << 80 << "192.0.2.10"
                             << "http://192.0.2.10";
    QTest::newRow("port 81") << 81 << "192.0.2.10:81"
                             << "http://192.0.2.10:81";
}

void FinderDialogTest::rowTextAndOpenedUrl()
{
    QFETCH(int, port);
    QFETCH(QString, row);
    QFETCH(QString, url);
    store(WithPort(cameraA, port));
    // Waits for the row, which the double-click below needs to exist.
    QTRY_COMPARE(Rows(*list()), QStringList{row});
    doubleClickRow(0);
    QCOMPARE(openedUrls, QStringList{url});
}

void FinderDialogTest::laterReplyRewritesOnlyItsRow()
{
    store(cameraA);
    store(cameraB);
    store(cameraC);
    QTRY_COMPARE(Rows(*list()), (QStringList{"192.0.2.10", "192.0.2.11", "192.0.2.12"}));
    QVERIFY(RowsMatchCameraList(*list()->model()));
    const QByteArray row0 = RowMac(*list(), 0);
    const QByteArray row2 = RowMac(*list(), 2);
    // The spies are set up after the three rows are there, so that they count only what the later
    // reply causes.
    QSignalSpy inserted(list()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list()->model(), &QAbstractItemModel::rowsRemoved);

    // The same MAC address at another IP address: the camera is the one already in row 1, not a
    // fourth.
    SimulatedCamera movedB = cameraB;
    movedB.ip = {198, 51, 100, 7};
    store(movedB);
    QTRY_COMPARE(Rows(*list()), (QStringList{"192.0.2.10", "198.51.100.7", "192.0.2.12"}));
    QCOMPARE(RowMac(*list(), 0), row0);
    QCOMPARE(RowMac(*list(), 2), row2);
    // Taking the row out and putting it back would show the same texts, but it would be counted
    // here.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
    // listIndex is the entry's link to its row, and must still name row 1 after the rewrite.
    QCOMPARE(EntryWithMac(cameraB.mac)->listIndex, 1);
    QVERIFY(RowsMatchCameraList(*list()->model()));
}

void FinderDialogTest::portChangeKeepsTheRow()
{
    store(cameraA);
    store(cameraB);
    // Three replies, but the third has the MAC address of the first, so two rows come of them.
    store(WithPort(cameraA, 81));
    QTRY_COMPARE(Rows(*list()), (QStringList{"192.0.2.10:81", "192.0.2.11"}));
    QVERIFY(RowsMatchCameraList(*list()->model()));
}

void FinderDialogTest::laterReplyChangesTheSameRowInPlace()
{
    NetworkCard card;
    card.name = "lan7";
    card.addresses = {{{192, 0, 2, 1}, {255, 255, 255, 0}}};
    // Unlike store(), this names the card the reply came in on, which the subnet check needs. The
    // thread is joined in the same statement, so the captured references hold.
    const auto storeByCard = [&](const SimulatedCamera& camera) {
        const auto area = ReplyArea(camera);
        std::thread([&] { StoreReply(area, kReplyLength, dialog.get(), &card); }).join();
    };
    storeByCard(cameraA);
    storeByCard(cameraB);
    storeByCard(cameraC);
    QTRY_COMPARE(rowCount(), 3);
    // The selection is made before the spies exist, so their counts start from the row the user
    // has chosen.
    selectRow(1);
    const QByteArray macB = RowMac(*list(), 1);
    QSignalSpy selectionChanges(list()->selectionModel(), &QItemSelectionModel::selectionChanged);
    QSignalSpy currentChanges(list()->selectionModel(), &QItemSelectionModel::currentChanged);

    // Moved out of the card's subnet, to another port: the row gains the warning.
    SimulatedCamera movedB = WithPort(cameraB, 8081);
    movedB.ip = {203, 0, 113, 7};
    storeByCard(movedB);
    QTRY_COMPARE(rowText(1), QStringLiteral("203.0.113.7:8081"));
    QCOMPARE(RowMac(*list(), 1), macB);
    QVERIFY(RowData(*list(), 1, Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("HTTP port: 8081")));
    QVERIFY(!RowData(*list(), 1, Qt::DecorationRole).isNull());
    QVERIFY(RowData(*list(), 1, Qt::AccessibleDescriptionRole)
                .toString()
                .contains(QStringLiteral("lan7")));
    QCOMPARE(list()->model()->index(1, kNotesColumn).data().toString(),
             QStringLiteral("Outside this computer's subnet"));

    // Back in the subnet: the warning goes, from the same row.
    storeByCard(cameraB);
    QTRY_COMPARE(rowText(1), QStringLiteral("192.0.2.11"));
    QCOMPARE(RowMac(*list(), 1), macB);
    QVERIFY(
        RowData(*list(), 1, Qt::ToolTipRole).toString().contains(QStringLiteral("HTTP port: 80")));
    QVERIFY(RowData(*list(), 1, Qt::DecorationRole).isNull());
    // With nothing to warn about the description is an invalid QVariant, not an empty string.
    QVERIFY(RowData(*list(), 1, Qt::AccessibleDescriptionRole).isNull());
    QCOMPARE(list()->model()->index(1, kNotesColumn).data().toString(), QString());

    // The user's choice never moved.
    QCOMPARE(selectionChanges.count(), 0);
    QCOMPARE(currentChanges.count(), 0);
    QCOMPARE(selectedRow(), 1);
    QCOMPARE(currentRow(), 1);
    QVERIFY(RowsMatchCameraList(*list()->model()));
}

void FinderDialogTest::rowsStandInReplyOrderUnsorted()
{
    SimulatedCamera high = cameraA;
    // The highest of the three addresses is stored first and must stay on top, which a list sorted
    // by address would not allow.
    high.ip = {203, 0, 113, 9};
    store(high);
    store(cameraB);
    store(WithPort(cameraC, 8080));
    QTRY_COMPARE(Rows(*list()), (QStringList{"203.0.113.9", "192.0.2.11", "192.0.2.12:8080"}));
    QVERIFY(RowsMatchCameraList(*list()->model()));
}

void FinderDialogTest::waitingRowWorkKeepsOneUpdatePerCamera()
{
    QSignalSpy inserted(list()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list()->model(), &QAbstractItemModel::rowsRemoved);
    std::vector<SimulatedCamera> replies;
    // Camera C answers only in odd rounds, so 1250 replies are stored. The last round, 499, is
    // odd, so all three end on it: ports 8499, 9499 and 7499.
    for (int round = 0; round < 500; ++round) {
        replies.push_back(WithPort(cameraB, 8000 + round));
        replies.push_back(WithPort(cameraA, 9000 + round));
        if (round % 2 == 1) {
            replies.push_back(WithPort(cameraC, 7000 + round));
        }
    }
    // Returns when all replies are stored. Until then the GUI thread is held in the join and can
    // write no row, so the work really piles up.
    StoreAllFromReceiveThread(replies, dialog.get());
    QTRY_COMPARE(Rows(*list()),
                 (QStringList{"192.0.2.11:8499", "192.0.2.10:9499", "192.0.2.12:7499"}));
    // Row work still waiting gets its turn now, so a surplus insertion would be seen by the counts
    // below.
    QCoreApplication::processEvents();
    // Each camera's row is made once, with what its entry holds when the row is written.
    int insertedRows = 0;
    for (const QList<QVariant>& insertion : inserted) {
        // The signal carries the parent, the first row and the last row. One insertion of rows 0
        // to 2 counts 2 - 0 + 1 = 3, the same as three insertions of one row each, so the check
        // does not depend on how rows are grouped.
        insertedRows += insertion[2].toInt() - insertion[1].toInt() + 1;
    }
    QCOMPARE(insertedRows, 3);
    // The number of signals, not of rows; the second half compares with it to show that no more
    // came.
    const auto insertions = inserted.count();
    QCOMPARE(removed.count(), 0);
    QVERIFY(RowsMatchCameraList(*list()->model()));

    replies.clear();
    for (int round = 0; round < 500; ++round) {
        // C now answers before A, and B not at all. The rows still stand as B, A, C, and B keeps
        // port 8499 from the first half.
        replies.push_back(WithPort(cameraC, 6000 + round));
        replies.push_back(WithPort(cameraA, 5000 + round));
    }
    StoreAllFromReceiveThread(replies, dialog.get());
    QTRY_COMPARE(Rows(*list()),
                 (QStringList{"192.0.2.11:8499", "192.0.2.10:5499", "192.0.2.12:6499"}));
    QCoreApplication::processEvents();
    // The rows already there changed in place.
    QCOMPARE(inserted.count(), insertions);
    QCOMPARE(removed.count(), 0);
    QVERIFY(RowsMatchCameraList(*list()->model()));
}

void FinderDialogTest::selectionFillsThePanel()
{
    // Stored first so that the camera to be selected is in row 1: a panel that merely showed the
    // first entry would fail.
    store(cameraB);
    SimulatedCamera camera = cameraA;
    camera.netmask = {255, 255, 254, 0};
    camera.gateway = {192, 0, 2, 254};
    store(camera);
    QTRY_COMPARE(rowCount(), 2);
    selectRow(1);

    const CameraEntry* const chosen = EntryWithMac(cameraA.mac);
    {
        // The entry is looked up under the list's lock, and the block gives the lock back before
        // the window's controls are read.
        const CameraListLock lock;
        QCOMPARE(SelectedCamera(*list()), chosen);
    }
    QCOMPARE(control<QLineEdit>("macEdit")->text(), QStringLiteral("00:1a:2b:3c:4d:5e"));
    QCOMPARE(control<QLabel>("statusIp")->text(), QStringLiteral("192.0.2.10"));
    QCOMPARE(control<QLabel>("statusNetmask")->text(), QStringLiteral("255.255.254.0"));
    QCOMPARE(control<QLabel>("statusGateway")->text(), QStringLiteral("192.0.2.254"));
    // The address controls show the addresses last submitted, none so far; not the camera's.
    for (const char* name : {"ipAddress", "gatewayAddress", "netmaskAddress"}) {
        IpAddressCtrl* address = control<IpAddressCtrl>(name);
        QCOMPARE(address->GetAddress(), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
        QVERIFY(!address->IsBlank());
        QVERIFY(address->isEnabled());
        QVERIFY(address->isHidden());
    }
    QCOMPARE(control<QLineEdit>("nameEdit")->text(), QString());
    QVERIFY(!control<QCheckBox>("dhcpCheck")->isChecked());
}

void FinderDialogTest::dhcpBoxDisablesTheAddressControls()
{
    store(cameraA);
    QTRY_COMPARE(rowCount(), 1);
    // The type deduced is an initializer_list of pointers, whose array lives as long as this
    // variable, so both loops may use it.
    const auto addresses = {control<IpAddressCtrl>("ipAddress"),
                            control<IpAddressCtrl>("gatewayAddress"),
                            control<IpAddressCtrl>("netmaskAddress")};
    QCheckBox* dhcp = control<QCheckBox>("dhcpCheck");
    // The box starts unticked, so the first click ticks it and the second one clears it.
    dhcp->click();
    for (IpAddressCtrl* address : addresses) {
        QVERIFY(!address->isEnabled());
    }
    dhcp->click();
    for (IpAddressCtrl* address : addresses) {
        QVERIFY(address->isEnabled());
    }

    // A box ticked without Submit is overwritten by the next selection.
    dhcp->click();
    // Selecting the row must undo the tick and also enable the controls that the tick had
    // disabled.
    selectRow(0);
    QVERIFY(!dhcp->isChecked());
    for (IpAddressCtrl* address : addresses) {
        QVERIFY(address->isEnabled());
    }
}

void FinderDialogTest::selectionOfRowWithoutEntryChangesNothing()
{
    store(cameraA);
    QTRY_COMPARE(rowCount(), 1);
    selectRow(0);

    store(cameraB);
    QTRY_COMPARE(rowCount(), 2);

    // A row whose camera has left the list: the panel keeps the camera it shows, and an action
    // on the highlighted row reaches no camera at all rather than the one highlighted before.
    ClearCameraList();
    // ClearCameraList empties the list behind the window's back: both rows are still shown, but
    // neither has an entry.
    selectRow(1);
    QCOMPARE(control<QLabel>("statusIp")->text(), QStringLiteral("192.0.2.10"));
    doubleClickRow(1);
    QCOMPARE(openedUrls, QStringList());
    // The camera answers again and its row reaches it.
    store(cameraA);
    // No wait is needed: row 0 was never taken away, so it is enough that the camera is in the
    // list again.
    doubleClickRow(0);
    QCOMPARE(openedUrls, QStringList{"http://192.0.2.10"});
}

void FinderDialogTest::doubleClickWithNothingSelectedOpensNothing()
{
    store(cameraA);
    QTRY_COMPARE(rowCount(), 1);
    selectRow(0);
    // Refresh takes the row and the selection away; the row that camera B then gets must not
    // inherit the selection.
    dialog->OnRefresh();
    store(cameraB);
    QTRY_COMPARE(rowCount(), 1);
    // Below the last row: no selection is made, and nothing is highlighted since Refresh.
    const QPoint below(5, list()->viewport()->height() - 3);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, below);
    // Called directly too, so that the handler itself is seen to open nothing when no row is
    // chosen, whatever the click led to.
    dialog->OnDblclkCameraList();
    QCOMPARE(openedUrls, QStringList());
}

void FinderDialogTest::emptyListSaysWhatItWaitsFor()
{
    const QString searching = QStringLiteral("Searching for cameras\u2026");
    const QString noAnswer =
        QStringLiteral("No camera answered. Check the cable, the network card and that the "
                       "firewall lets UDP port 4000 through.");
    auto* placeholder = list()->viewport()->findChild<QLabel*>(QStringLiteral("listPlaceholder"));
    QVERIFY(placeholder != nullptr);
    QVERIFY(placeholder->isVisible());
    // Checked without waiting, as the new window must show this text from the start; the other one
    // replaces it only when no answer has come for a while.
    QCOMPARE(placeholder->text(), searching);
    QVERIFY(list()->viewport()->rect().contains(placeholder->geometry()));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrin finder"));
    QTRY_COMPARE_WITH_TIMEOUT(placeholder->text(), noAnswer, 5000);
    QVERIFY(placeholder->isVisible());

    // The text is no row, and gives way to the first camera.
    store(cameraA);
    QTRY_COMPARE(rowCount(), 1);
    QVERIFY(!placeholder->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrin finder \u2014 1 camera"));
    store(cameraB);
    // The count in the title follows the rows, with the singular for one camera and no count at
    // all for none.
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Ombrin finder \u2014 2 cameras"));

    QTest::mouseClick(control<QPushButton>("refreshButton"), Qt::LeftButton);
    // Compared at once, without QTRY: the click on the button has emptied the list by the time it
    // returns.
    QCOMPARE(rowCount(), 0);
    QVERIFY(placeholder->isVisible());
    QCOMPARE(placeholder->text(), searching);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrin finder"));
    // Refresh starts the wait anew, so the text changes a second time.
    QTRY_COMPARE_WITH_TIMEOUT(placeholder->text(), noAnswer, 5000);
}

void FinderDialogTest::listTakesTheRoomOfAResizedWindow()
{
    const QSize least = dialog->minimumSize();
    dialog->resize(least);
    QCOMPARE(dialog->size(), least);
    QLabel* help = control<QLabel>("helpText");
    QPushButton* refresh = control<QPushButton>("refreshButton");
    auto* listMenu = control<QPushButton>("listMenuButton");
    QLineEdit* filter = control<QLineEdit>("filterEdit");
    // The places at the smallest size are the base for all comparisons below.
    const QRect listAtLeast = list()->geometry();
    const QRect helpAtLeast = help->geometry();
    const QRect refreshAtLeast = refresh->geometry();
    const QRect listMenuAtLeast = listMenu->geometry();
    const QRect filterAtLeast = filter->geometry();

    const QSize gained(200, 120);
    dialog->resize(least + gained);
    // Of the 200 by 120 pixels gained the list takes all. The help text and the two buttons move
    // by 100 and 120, half the width, which keeps them centred; the filter grows by 200 in width
    // only.
    QCOMPARE(list()->geometry(), listAtLeast.adjusted(0, 0, gained.width(), gained.height()));
    QCOMPARE(help->geometry(), helpAtLeast.translated(gained.width() / 2, gained.height()));
    QCOMPARE(refresh->geometry(), refreshAtLeast.translated(gained.width() / 2, gained.height()));
    QCOMPARE(listMenu->geometry(), listMenuAtLeast.translated(gained.width() / 2, gained.height()));
    QCOMPARE(filter->geometry(), filterAtLeast.adjusted(0, 0, gained.width(), 0));
    dialog->resize(least - QSize(50, 50));
    // 50 pixels less each way is refused: the window stops at its minimum.
    QCOMPARE(dialog->size(), least);

    // The next run opens at the size the window had when it closed.
    dialog->resize(least + gained);
    // The size has to be saved as the window closes. The next line builds the new window before
    // the assignment ends the old one, so saving it on destruction would come too late.
    QTest::keyClick(list(), Qt::Key_Escape);
    dialog = std::make_unique<CQuarnDlg>(credentials, IdleRxThread());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->size(), least + gained);
    QCOMPARE(list()->geometry(), listAtLeast.adjusted(0, 0, gained.width(), gained.height()));
}

// Proves something only where no card can broadcast: the namespace test netns.finder.no-card
// runs it there.
void FinderDialogTest::withoutACardTheListSaysSo()
{
    // Kept so that it can be put back on both ways out; otherwise the probes of later tests would
    // leave loopback.
    const DiscoveryEndpoint loopback = CurrentDiscoveryEndpoint();
    SetDiscoveryEndpoint({loopback.port, "255.255.255.255"});
    if (HasProbeCard()) {
        // Must come before QSKIP, which returns from the function.
        SetDiscoveryEndpoint(loopback);
        QSKIP("a card here can broadcast");
    }
    QTest::mouseClick(control<QPushButton>("refreshButton"), Qt::LeftButton);
    // Put back before the checks, because a failing one returns at once.
    SetDiscoveryEndpoint(loopback);
    auto* placeholder = list()->viewport()->findChild<QLabel*>(QStringLiteral("listPlaceholder"));
    QVERIFY(placeholder != nullptr);
    QVERIFY(placeholder->isVisible());
    QCOMPARE(placeholder->text(),
             QStringLiteral("No network card can broadcast, so no camera can be found. Connect a "
                            "cable or turn on a network card, then press Refresh."));
}

using Address = std::array<std::uint8_t, 4>;

void FinderDialogTest::rowShowsCardDetailsAndSubnetWarning_data()
{
    QTest::addColumn<Address>("ip");
    QTest::addColumn<int>("httpPort");
    QTest::addColumn<bool>("cardKnown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QString>("toolTip");

    // The two places are filled in turn, the port by the first arg() and the card by the second.
    // The finished text has five lines, so a warning begins on the sixth.
    const QString details =
        QStringLiteral("MAC address: 02:00:00:00:00:0a\nNetmask: 255.255.255.0\n"
                       "Gateway: 192.0.2.1\nHTTP port: %1\nCard: %2");
    QTest::newRow("inTheCardsSubnet")
        << Address{192, 0, 2, 10} << 80 << true << QStringLiteral("192.0.2.10") << false
        << details.arg(80).arg(QStringLiteral("lan7"));
    // Without packet information, or with the card gone, nothing is known of its subnets.
    QTest::newRow("unknownCard") << Address{203, 0, 113, 5} << 80 << false
                                 << QStringLiteral("203.0.113.5") << false
                                 << details.arg(80).arg(QStringLiteral("unknown"));
    QTest::newRow("outsideTheCardsSubnets")
        << Address{203, 0, 113, 5} << 8080 << true << QStringLiteral("203.0.113.5:8080") << true
        << details.arg(8080).arg(QStringLiteral("lan7")) +
               QStringLiteral("\nThis camera's address is outside this computer's networks on "
                              "lan7, so its web page may not open until the camera or the card "
                              "is given an address in one subnet.");
}

void FinderDialogTest::rowShowsCardDetailsAndSubnetWarning()
{
    // The alias is needed here: the comma in the full array type would split the macro's argument.
    QFETCH(Address, ip);
    QFETCH(int, httpPort);
    QFETCH(bool, cardKnown);
    QFETCH(QString, text);
    QFETCH(bool, warning);
    QFETCH(QString, toolTip);
    NetworkCard card;
    card.name = "lan7";
    card.addresses = {{{192, 0, 2, 1}, {255, 255, 255, 0}},
                      {{198, 51, 100, 1}, {255, 255, 255, 0}}};
    SimulatedCamera camera{ip, {0x02, 0, 0, 0, 0, 0x0a}, httpPort};
    const auto area = ReplyArea(camera);
    std::thread([&] {
        // A null card stands for one that is not known; the row then says "unknown" and carries no
        // warning, even for an address that would earn one.
        StoreReply(area, kReplyLength, dialog.get(), cardKnown ? &card : nullptr);
    }).join();

    QTRY_COMPARE(rowCount(), 1);
    QCOMPARE(rowText(0), text);
    QCOMPARE(!RowData(*list(), 0, Qt::DecorationRole).isNull(), warning);
    QCOMPARE(RowData(*list(), 0, Qt::ToolTipRole).toString(), toolTip);
    // The notes column says it in a few words; a screen reader says all of it, with the
    // address.
    QCOMPARE(list()->model()->index(0, kNotesColumn).data().toString(),
             warning ? QStringLiteral("Outside this computer's subnet") : QString());
    // Sections count from 0, so number 5 starts at the sixth line: the warning without the five
    // lines of details.
    QCOMPARE(list()->model()->index(0, kNotesColumn).data(Qt::AccessibleDescriptionRole),
             warning ? QVariant(toolTip.section(QLatin1Char('\n'), 5)) : QVariant());
    QAccessibleInterface* const cell = AccessibleRow(*list(), 0);
    QVERIFY(cell != nullptr);
    QCOMPARE(cell->text(QAccessible::Name), text);
    QCOMPARE(cell->text(QAccessible::Description),
             warning ? toolTip.section(QLatin1Char('\n'), 5) : QString());
}

void FinderDialogTest::camerasAtOneAddressAreFlaggedUntilOneMoves()
{
    const QString conflict = QStringLiteral(
        "Another camera reports the same address, so neither camera's web page or settings can "
        "be reached reliably until one of them is moved; choose \"Reach from this computer…\" in "
        "a camera's menu to reach it by its MAC address and give it its own address.");
    // Flagged means all of it: the icon, the text as the last line of the tool tip, and the same
    // text alone as the description for screen readers.
    const auto flagged = [this, &conflict](int row) {
        return !RowData(*list(), row, Qt::DecorationRole).isNull() &&
               RowData(*list(), row, Qt::ToolTipRole)
                   .toString()
                   .endsWith(QLatin1Char('\n') + conflict) &&
               RowData(*list(), row, Qt::AccessibleDescriptionRole).toString() == conflict;
    };
    // The tool tip itself stays, with the camera's details; only the sentence about the other
    // camera must be gone.
    const auto clear = [this](int row) {
        return RowData(*list(), row, Qt::DecorationRole).isNull() &&
               !RowData(*list(), row, Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Another")) &&
               RowData(*list(), row, Qt::AccessibleDescriptionRole).toString().isEmpty();
    };
    store(cameraA);
    store(cameraC);
    // A factory-fresh camera at the first one's address: the first one's row, untouched by
    // this reply, is flagged too.
    store(SimulatedCamera{cameraA.ip, cameraB.mac, 80});
    QTRY_COMPARE(rowCount(), 3);
    // Waits again, since the flag on row 0 may follow later than the third row. Row 1, at an
    // address of its own, must stay clear.
    QTRY_VERIFY(flagged(0) && clear(1) && flagged(2));
    QAccessibleInterface* const cell = AccessibleRow(*list(), 0);
    QVERIFY(cell != nullptr);
    QCOMPARE(cell->text(QAccessible::Description), conflict);

    // Once the second one has moved, neither row is flagged.
    store(cameraB);
    // Camera B now reports its own address. Row 0 clears although its camera has sent nothing new.
    QTRY_VERIFY(clear(0) && clear(1) && clear(2));
    QCOMPARE(rowText(2), QStringLiteral("192.0.2.11"));
}

// Where no browser takes the page (here a URL handler that cannot take it, and openUrl says so
// as it does on a desktop without a browser), a double-click shows the camera's web address in
// a box whose button copies it.
void FinderDialogTest::doubleClickWithoutABrowserShowsTheAddressToCopy()
{
    store(WithPort(cameraA, 81));
    QTRY_COMPARE(Rows(*list()), QStringList{"192.0.2.10:81"});
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "noSuchHandler");
    // Runs on every way out, including a failed check, so later tests get their working handler
    // back.
    const auto restore = qScopeGuard(
        [this] { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl"); });
    QGuiApplication::clipboard()->clear();
    QString shown;
    int polls = 0;
    QTimer poll;
    // The double-click below does not return while the box is open, so a timer, fired by the box's
    // own event loop, has to read and answer it.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Gives up after 2000 tries of 5 ms, about 10 s, so a box that does not come ends as a
        // failed check.
        if (box == nullptr && ++polls < 2000) {
            return;
        }
        poll.stop();
        if (box != nullptr) {
            shown = box->text();
            // The click must copy the address and also close the box, or the double-click would
            // not return.
            QTest::mouseClick(&ControlOf<QPushButton>(*box, "copyWebAddressButton"),
                              Qt::LeftButton);
        }
    });
    poll.start(5);
    doubleClickRow(0);
    QCOMPARE(openedUrls, QStringList());
    QVERIFY2(shown.endsWith(QStringLiteral("\nhttp://192.0.2.10:81")), qPrintable(shown));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://192.0.2.10:81"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void FinderDialogTest::refreshEmptiesListFieldsAndSelection_data()
{
    // The mouse and the keyboard must lead to the same result.
    QTest::addColumn<bool>("byMnemonic");
    QTest::newRow("click") << false;
    QTest::newRow("Alt+R") << true;
}

void FinderDialogTest::refreshEmptiesListFieldsAndSelection()
{
    QFETCH(bool, byMnemonic);
    store(cameraA);
    store(cameraB);
    QTRY_COMPARE(rowCount(), 2);
    // The row, the box, the address and the name are all set first, so that the empty values
    // checked below can only come from Refresh.
    selectRow(1);
    control<QCheckBox>("dhcpCheck")->click();
    control<IpAddressCtrl>("ipAddress")->SetAddress({192, 0, 2, 99});
    control<QLineEdit>("nameEdit")->setText(QStringLiteral("hall"));
    // Drops probes that have already arrived, so that Receive below does not return one of those.
    probeReceiver.Drain();

    if (byMnemonic) {
        // A mnemonic works only in the active window.
        QApplication::setActiveWindow(dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // The button's mnemonic clicks it a moment later, as the button shows it pressed.
        QTest::keyClick(dialog.get(), Qt::Key_R, Qt::AltModifier);
    } else {
        QTest::mouseClick(control<QPushButton>("refreshButton"), Qt::LeftButton);
    }

    // Waits because of the mnemonic's delay; after the mouse click the list is empty already.
    QTRY_COMPARE(rowCount(), 0);
    QVERIFY(!list()->selectionModel()->hasSelection());
    QCOMPARE(CameraList.head, nullptr);
    QCOMPARE(control<QLineEdit>("nameEdit")->text(), QString());
    QCOMPARE(control<QLineEdit>("macEdit")->text(), QString());
    QVERIFY(!control<QCheckBox>("dhcpCheck")->isChecked());
    for (const char* name : {"ipAddress", "gatewayAddress", "netmaskAddress"}) {
        QVERIFY(control<IpAddressCtrl>(name)->IsBlank());
    }
    for (const char* name : {"statusIp", "statusNetmask", "statusGateway"}) {
        QCOMPARE(control<QLabel>(name)->text(), QString());
    }
    // Waits up to 5 s for one datagram, which must match in length and in every byte.
    QCOMPARE(probeReceiver.Receive(std::chrono::seconds(5)),
             std::optional(std::vector<std::uint8_t>{'I', 'P', 'E', 'N', 'I', 'S', 0x02}));

    // The first camera to answer takes row 0, whatever row it had before.
    store(cameraB);
    // Camera B was in row 1 before Refresh, so row 0 shows that no old row number was kept.
    QTRY_COMPARE(Rows(*list()), QStringList{"192.0.2.11"});
    QCOMPARE(EntryWithMac(cameraB.mac)->listIndex, 0);
}

void FinderDialogTest::closingTheWindowForgetsTheSelection()
{
    store(cameraA);
    QTRY_COMPARE(rowCount(), 1);
    selectRow(0);
    // Closes the window without destroying it, so the list and its handlers can still be reached
    // below.
    dialog->reject();
    QCOMPARE(CameraList.head, nullptr);
    {
        const CameraListLock lock;
        QCOMPARE(SelectedCamera(*list()), nullptr);
    }
    // The window is still there, and a double-click reaches no freed entry.
    dialog->OnDblclkCameraList();
    QCOMPARE(openedUrls, QStringList());
}

void FinderDialogTest::keyClosesTheWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    // Enter closes the window with the result Accepted and Esc with Rejected, though both empty
    // the camera list in the same way.
    QTest::newRow("Enter in the list") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void FinderDialogTest::keyClosesTheWindow()
{
    QFETCH(int, key);
    QFETCH(int, result);
    store(cameraA);
    QTRY_COMPARE(rowCount(), 1);
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    // Enter is meant for the list, so the list gets the focus before the key.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key(key));
    QCOMPARE(finished.count(), 1);
    // The first argument of the first signal is the dialog's result.
    QCOMPARE(finished.front().front().toInt(), result);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(CameraList.head, nullptr);

    // Replies stored after the window closed reach no window.
    store(cameraB);
    // -1 marks an entry without a row.
    QCOMPARE(EntryWithMac(cameraB.mac)->listIndex, -1);
    // Lets any row work that was queued after all run, so that the two checks below would notice
    // it.
    QCoreApplication::processEvents();
    // The closed window keeps the row it had, although the camera list was emptied on closing.
    QCOMPARE(Rows(*list()), QStringList{"192.0.2.10"});
    QCOMPARE(EntryWithMac(cameraB.mac)->listIndex, -1);
    // The window has already done its clearing, so the entry just stored must be removed here for
    // the check in cleanup().
    ClearCameraList();
}

void FinderDialogTest::systemCommand_data()
{
    QTest::addColumn<unsigned>("id");
    QTest::addColumn<bool>("opensAbout");
    QTest::addColumn<bool>("closes");
    // The ids behave as if their low four bits were ignored: 16 and 31 both come to 16 and open
    // the box, 15 comes to 0 and 32 stays 32, so they do nothing, and 0xF063 counts as 0xF060.
    QTest::newRow("16") << 16u << true << false;
    QTest::newRow("31") << 31u << true << false;
    QTest::newRow("15") << 15u << false << false;
    QTest::newRow("32") << 32u << false << false;
    QTest::newRow("close") << 0xF060u << false << true;
    QTest::newRow("close, low bits set") << 0xF063u << false << true;
}

void FinderDialogTest::systemCommand()
{
    QFETCH(unsigned, id);
    QFETCH(bool, opensAbout);
    QFETCH(bool, closes);
    QString title;
    QString text;
    // Set before the command because an open About box holds up OnSysCommand; the timer then fires
    // in the box's event loop, reads the texts and closes it.
    QTimer::singleShot(0, this, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (about == nullptr) {
            return;
        }
        title = about->windowTitle();
        text = about->findChild<QLabel*>(QStringLiteral("applicationName"))->text();
        QTest::keyClick(about, Qt::Key_Escape);
    });
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    dialog->OnSysCommand(id, 0);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    // Where no box opens, the timer may still be waiting. It has to fire before this function
    // ends, as it refers to the local strings.
    QCoreApplication::processEvents();
    // The title is filled in only when the box was found, so an empty one means that none opened.
    QCOMPARE(!title.isEmpty(), opensAbout);
    if (opensAbout) {
        QCOMPARE(title, QStringLiteral("Ombrin finder"));
        QCOMPARE(text, QStringLiteral("Ombrin finder"));
    }
    QCOMPARE(dialog->isVisible(), !closes);
    QCOMPARE(finished.count(), closes ? 1 : 0);
    if (closes) {
        QCOMPARE(finished.front().front().toInt(), int(QDialog::Rejected));
        QCOMPARE(CameraList.head, nullptr);
    }
}

void FinderDialogTest::startWithoutSocketsShowsString103()
{
    int threadStarts = 0;
    // The first function stands for the start of the sockets, and here it fails.
    CQuarnApp app([] { return false; }, IdleRxThread(&threadStarts));
    // The answer is set beforehand so that the box does not wait for a user.
    MessageBox::setNextAnswer(MessageBox::Ok);
    QVERIFY(!app.InitInstance());
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList{"Windows Socket Interface Initialization Failed"});
    QCOMPARE(MessageBox::recordedCaptions(), QStringList{QStringLiteral("Ombrin finder")});
    // The failure must stop the start before the receive thread is made.
    QCOMPARE(threadStarts, 0);
}

void FinderDialogTest::rxThreadFailureEndsTheProcess()
{
    QProcess child;
    // A program of its own, because the failure ends the whole process and would take this test
    // with it.
    child.start(QStringLiteral(RX_THREAD_FAILURE_PROGRAM), {});
    QVERIFY(child.waitForFinished(30000));
    // A normal exit rules out a crash or a signal; the exit code is checked apart from it.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 255);
    // The whole output is compared, down to the spaces before the line end, so nothing else may be
    // printed.
    QCOMPARE(child.readAllStandardOutput(), QByteArray("MSG|Create Rx Thread error!      \n"));
}

QTEST_MAIN(FinderDialogTest)
#include "FinderDialogTest.moc"
