/*
 * Drives one shared finder window with simulated mouse and key events while a reply loop keeps
 * answering as five cameras, and checks which rows are shown, in what order, and which camera
 * stays chosen. The window is opened and filled once, and the loop starts only after that; before
 * each test the filter, the sorting and the selection are put back to a known state. Every round
 * of replies carries another gateway, so rows keep changing, and a counter on the model's change
 * signal tells a test that updates have arrived under it. Qt Test runs the slots in the order of
 * declaration, and this order matters.
 */
#include "CameraRowsCheck.h"
#include "CameraRowsModel.h"
#include "DiscoveryEndpoint.h"
#include "FinderWindowTest.h"
#include "LoopbackAddress.h"
#include "ReplyLoop.h"
#include "ScriptedCredentialsPrompt.h"
#include "SimulatedCamera.h"
#include "UdpSocket.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <thread>

namespace {

// Five cameras whose addresses, ports and MAC addresses the filter tells apart.
const SimulatedCamera kCameras[] = {
    {{192, 0, 2, 30}, {0x02, 0x00, 0x5e, 0x10, 0x00, 0x0a}, 80},
    {{192, 0, 2, 4}, {0x02, 0x00, 0x5e, 0x10, 0x00, 0x0b}, 8080},
    {{192, 0, 2, 17}, {0x02, 0x00, 0x5e, 0x10, 0x00, 0x0c}, 81},
    {{198, 51, 100, 7}, {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}, 80},
    {{203, 0, 113, 250}, {0x02, 0x00, 0x5e, 0xab, 0xcd, 0xef}, 80},
};
// Has to equal the number of entries in kCameras: the reply cycle, the filling of the table and
// the search for the chosen camera all index the array up to it.
constexpr int kCameraCount = 5;
// More cameras than the table shows at once, for the list actions' reach.
constexpr int kCrowd = 60;

SimulatedCamera CrowdCamera(int n)
{
    return {{192, 0, 2, static_cast<std::uint8_t>(100 + n)},
            {0x02, 0x00, 0x5e, 0x20, 0x00, static_cast<std::uint8_t>(n)},
            80};
}

// The five cameras answer round after round, with another gateway each round.
SimulatedCamera NthReply(long sent)
{
    SimulatedCamera camera = kCameras[sent % kCameraCount];
    camera.gateway[3] = static_cast<std::uint8_t>(sent / kCameraCount);
    return camera;
}

// The address without its port, in the form the tests compare with hosts().
QString Host(const SimulatedCamera& camera)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(camera.ip[0])
        .arg(camera.ip[1])
        .arg(camera.ip[2])
        .arg(camera.ip[3]);
}

// The table while cameras keep answering, driven by mouse and keyboard: the header, the filter
// field, the camera menu and the List button.
class FinderTableTest : public FinderWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void filterKeepsTheRowsThatContainItsText_data();
    void filterKeepsTheRowsThatContainItsText();
    void headerAndFilterKeepTheChosenCamera();
    void filteringOutTheChosenCameraClearsTheChoice();
    void filterClearButtonShowsEveryCameraAgain();
    // Adds the crowd's rows to the shared window, so it has to stay behind the tests that expect
    // exactly five.
    void everyListActionIsWithinReachOfAFullTable_data();
    void everyListActionIsWithinReachOfAFullTable();
    // Closes the window: last.
    void columnWidthsAndSortingAreKeptWithTheWindow();

private:
    QLineEdit* filter() const { return control<QLineEdit>("filterEdit"); }
    // Ctrl+F, then the text typed key by key.
    void typeFilter(const QString& text);
    // Waits until each camera has answered again at least once.
    void waitForReplies();
    // Every camera row is shown at least once; the crowd's rows too once `crowd` is set.
    void fillTable(bool crowd);
    // Index into kCameras, not a row number; -1 when none of the five is selected.
    int chosenCamera() const;

    ScriptedCredentialsPrompt credentials;
    std::unique_ptr<ReplyLoop> replies;
    // Never set back to zero: waits compare it with an earlier reading.
    int rowChanges = 0;
};

} // namespace

void FinderTableTest::initTestCase()
{
    // Widths or sorting kept by an earlier run would otherwise shape the window that opens next.
    FinderSettings().clear();
    QVERIFY(showWithReceiveThread(credentials));
    // Counted in the model of every camera, filtered out or not.
    const QAbstractItemModel* rows =
        qobject_cast<const QSortFilterProxyModel*>(list()->model())->sourceModel();
    // The proxy passes on no change of a row it filters out, so under a filter such as "zz" a
    // count taken there would stand still and waitForReplies would time out.
    connect(rows, &QAbstractItemModel::dataChanged, this, [this] { ++rowChanges; });
    // Sent in the order of kCameras before the loop starts, so that in the unsorted table the row
    // number equals the camera's index. The tests' selectRow(2) and selectRow(3) depend on it.
    fillTable(false);
    replies = std::make_unique<ReplyLoop>(ProcessLoopbackAddress(1),
                                          CurrentDiscoveryEndpoint().port, NthReply);
}

void FinderTableTest::init()
{
    // Each test starts unfiltered, in the order of answering, with nothing chosen, in the active
    // window: the windows a test opens take the activation with them.
    dialog->activateWindow();
    // Activation arrives as a later event, so it is waited for before any key is sent.
    QTRY_COMPARE(QApplication::activeWindow(), dialog.get());
    filter()->clear();
    // Column -1 stands for no sorting, which is the order of answering.
    dialog->SortRows(-1, Qt::AscendingOrder);
    list()->clearSelection();
}

void FinderTableTest::cleanupTestCase()
{
    replies.reset();
}

void FinderTableTest::fillTable(bool crowd)
{
    const UdpSocket sender;
    const int cameras = crowd ? kCameraCount + kCrowd : kCameraCount;
    // A datagram can be lost, so the whole set is sent again until the rows are there, for at most
    // 50 tries of 200 ms, about 10 seconds. When the table is already full, nothing is sent.
    for (int tries = 0; tries < 50 && RowCount(*list()) < cameras; ++tries) {
        for (int camera = 0; camera < kCameraCount; ++camera) {
            sender.SendTo(ProcessLoopbackAddress(1), CurrentDiscoveryEndpoint().port,
                          ReplyDatagram(kCameras[camera]));
        }
        for (int n = 0; crowd && n < kCrowd; ++n) {
            sender.SendTo(ProcessLoopbackAddress(1), CurrentDiscoveryEndpoint().port,
                          ReplyDatagram(CrowdCamera(n)));
        }
        // The wait runs the event loop, which lets the table take in the replies. Its result is
        // dropped because the loop condition counts again.
        static_cast<void>(QTest::qWaitFor([&] { return RowCount(*list()) >= cameras; }, 200));
    }
    // Exact, so a camera that got a second row from a repeated reply fails here too.
    QCOMPARE(RowCount(*list()), cameras);
}

void FinderTableTest::typeFilter(const QString& text)
{
    QTest::keyClick(list(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(filter()->hasFocus());
    QTest::keyClicks(filter(), text);
}

void FinderTableTest::waitForReplies()
{
    const int before = rowChanges;
    // The cameras answer in turn, so five replies in a row cover each of them once. Asking for ten
    // changes leaves a whole round to spare when the count starts in mid-round: from 3, the wait
    // ends at 13.
    QTRY_VERIFY_WITH_TIMEOUT(rowChanges >= before + 2 * kCameraCount, 10000);
}

int FinderTableTest::chosenCamera() const
{
    // Sorting and filtering move rows, so the camera is recognised by its MAC address and not by
    // its position.
    const int row = selectedRow();
    if (row < 0) {
        return -1;
    }
    for (int camera = 0; camera < kCameraCount; ++camera) {
        const auto& mac = kCameras[camera].mac;
        // The length is passed because these addresses hold zero bytes, at which a plain C string
        // would end.
        if (RowMac(*list(), row) ==
            QByteArray(reinterpret_cast<const char*>(mac.data()), static_cast<int>(mac.size()))) {
            return camera;
        }
    }
    return -1;
}

void FinderTableTest::filterKeepsTheRowsThatContainItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("kept");
    const QString a = Host(kCameras[0]), b = Host(kCameras[1]), c = Host(kCameras[2]),
                  d = Host(kCameras[3]), e = Host(kCameras[4]);
    // The last two cameras have a gateway in 192.0.2 as well, yet are not kept: the gateway column
    // is not searched.
    QTest::newRow("part of an address") << "192.0.2" << QStringList{a, b, c};
    QTest::newRow("an address that begins another") << "192.0.2.1" << QStringList{c};
    QTest::newRow("a port") << ":8080" << QStringList{b};
    QTest::newRow("the last octet") << "250" << QStringList{e};
    // This row and the next two spell the same MAC address in three ways, and each has to find the
    // same camera.
    QTest::newRow("MAC with colons, upper case") << "0A:1B:2C" << QStringList{d};
    QTest::newRow("MAC with dashes") << "0a-1b-2c-3d" << QStringList{d};
    QTest::newRow("MAC without separators") << "0a1b2c3d4e5f" << QStringList{d};
    // Spans the third and fourth bytes, 5e and 10, of the first three cameras; the fifth has 5e
    // followed by ab.
    QTest::newRow("MAC digits across bytes") << "5e10" << QStringList{a, b, c};
    QTest::newRow("MAC, any case") << "ABcdEF" << QStringList{e};
    // The replies come in over the loopback interface, so its name matches every row.
    QTest::newRow("the card") << "lo" << QStringList{a, b, c, d, e};
    QTest::newRow("the card, upper case") << "LO" << QStringList{a, b, c, d, e};
    QTest::newRow("another card") << "eth9" << QStringList{};
    QTest::newRow("nothing at all") << "zz" << QStringList{};
}

void FinderTableTest::filterKeepsTheRowsThatContainItsText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, kept);
    typeFilter(text);
    // Compares the order too: filtering must leave the rows in the order of answering.
    QCOMPARE(hosts(), kept);
    // The "of" form depends on the filter being set, not on rows being hidden: "lo" keeps
    // everything and still reads "5 of 5 cameras", where the unfiltered title below is "5
    // cameras".
    QCOMPARE(dialog->windowTitle(),
             QStringLiteral("Ombrin finder \u2014 %1 of %2 cameras").arg(kept.size()).arg(5));
    // A filter that keeps nothing says so in the table.
    const QLabel* placeholder = control<QLabel>("listPlaceholder");
    QCOMPARE(placeholder->isVisible(), kept.isEmpty());
    if (kept.isEmpty()) {
        QCOMPARE(placeholder->text(),
                 QStringLiteral("No camera matches \"%1\".\nEscape in the filter box, or its clear "
                                "button, shows every camera again.")
                     .arg(text));
    }
    // Rows change while filtered, and the filter holds.
    waitForReplies();
    QCOMPARE(hosts(), kept);
    QCOMPARE(placeholder->isVisible(), kept.isEmpty());
    QTest::keyClick(filter(), Qt::Key_Escape);
    QCOMPARE(filter()->text(), QString());
    // QDialog closes on an Escape that reaches it, so the filter box has to keep the key to
    // itself.
    QVERIFY(dialog->isVisible());
    QCOMPARE(rowCount(), kCameraCount);
    QVERIFY(!placeholder->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrin finder \u2014 5 cameras"));
}

// The filter box's own clear button, clicked, brings every row back.
void FinderTableTest::filterClearButtonShowsEveryCameraAgain()
{
    typeFilter(QStringLiteral("<b>zz</b>"));
    const QLabel* placeholder = control<QLabel>("listPlaceholder");
    QVERIFY(placeholder->isVisible());
    // With QLabel's automatic format the typed tags would be taken as markup and vanish from the
    // message.
    QCOMPARE(placeholder->textFormat(), Qt::PlainText);
    QVERIFY(placeholder->text().startsWith(QStringLiteral("No camera matches \"<b>zz</b>\".")));
    // The clear button is an internal child of QLineEdit with no accessor, so it is looked up by
    // type and picked by being visible.
    const auto buttons = filter()->findChildren<QToolButton*>();
    const auto shown = std::find_if(buttons.begin(), buttons.end(),
                                    [](const QToolButton* button) { return button->isVisible(); });
    QVERIFY(shown != buttons.end());
    QTest::mouseClick(*shown, Qt::LeftButton);
    QTRY_COMPARE(rowCount(), kCameraCount);
    QCOMPARE(filter()->text(), QString());
    QVERIFY(!placeholder->isVisible());
}

void FinderTableTest::headerAndFilterKeepTheChosenCamera()
{
    // 192.0.2.17:81, the third to answer.
    selectRow(2);
    QCOMPARE(chosenCamera(), 2);
    clickHeader(kAddressColumn);
    QCOMPARE(hosts(), (QStringList{"192.0.2.4", "192.0.2.17", "192.0.2.30", "198.51.100.7",
                                   "203.0.113.250"}));
    QCOMPARE(chosenCamera(), 2);
    clickHeader(kAddressColumn);
    QCOMPARE(hosts().front(), QStringLiteral("203.0.113.250"));
    QCOMPARE(chosenCamera(), 2);
    // By the MAC address's bytes: 02:… before 0a:….
    clickHeader(kMacColumn);
    QCOMPARE(hosts().back(), QStringLiteral("198.51.100.7"));
    QCOMPARE(chosenCamera(), 2);

    typeFilter(QStringLiteral("192.0.2"));
    QCOMPARE(rowCount(), 3);
    // Each round lets at least ten row changes pass while sorting and filter are both on, when an
    // update could move the selection to another row.
    for (int round = 0; round < 5; ++round) {
        waitForReplies();
        QCOMPARE(chosenCamera(), 2);
        // Qt keeps the current index apart from the selection, so both have to follow the camera.
        QCOMPARE(RowMac(*list(), currentRow()), RowMac(*list(), selectedRow()));
    }

    // The keyboard's copy and the camera menu's reach the camera chosen before the sort and
    // the filter.
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("192.0.2.17:81"));
    rightClick(rowRect(selectedRow()).center());
    auto* cameraMenu = dialog->findChild<QMenu*>(QStringLiteral("cameraMenu"));
    QVERIFY(cameraMenu != nullptr);
    QTRY_VERIFY(cameraMenu->isVisible());
    // The right click that opens the menu must not change the choice.
    QCOMPARE(chosenCamera(), 2);
    choose(cameraMenu, QStringLiteral("Copy MAC address"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("02:00:5e:10:00:0c"));
    rightClick(rowRect(selectedRow()).center());
    QTRY_VERIFY(cameraMenu->isVisible());
    choose(cameraMenu, QStringLiteral("Copy web address"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://192.0.2.17:81"));

    // A third click brings back the order of answering.
    clickHeader(kMacColumn);
    // Counting the click made before the filter was typed, this is the third on this header:
    // ascending, descending, then unsorted.
    clickHeader(kMacColumn);
    // The filter is still set, so only its three cameras are listed.
    QCOMPARE(hosts(), (QStringList{"192.0.2.30", "192.0.2.4", "192.0.2.17"}));
    QCOMPARE(chosenCamera(), 2);
}

void FinderTableTest::filteringOutTheChosenCameraClearsTheChoice()
{
    selectRow(3);
    QCOMPARE(chosenCamera(), 3);
    typeFilter(QStringLiteral("198"));
    QCOMPARE(chosenCamera(), 3);
    // One more key and the chosen camera's row goes: nothing is chosen, and nothing is reached.
    QTest::keyClicks(filter(), QStringLiteral(".0"));
    QCOMPARE(rowCount(), 0);
    QCOMPARE(chosenCamera(), -1);
    // chosenCamera() also gives -1 for a selected row it does not know, so the selection itself is
    // checked as well.
    QVERIFY(!list()->selectionModel()->hasSelection());
    QTest::keyClick(filter(), Qt::Key_Escape);
    QCOMPARE(rowCount(), kCameraCount);
    waitForReplies();
    // The row is back, but the choice must not return with it, nor with the replies that update
    // it.
    QVERIFY(!list()->selectionModel()->hasSelection());
    // A marker that shows whether the copy key wrote anything while no camera was chosen.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

void FinderTableTest::columnWidthsAndSortingAreKeptWithTheWindow()
{
    clickHeader(kGatewayColumn);
    // From the unsorted state set by init(), the second click gives descending order, which
    // differs from what a first click would give.
    clickHeader(kGatewayColumn);
    list()->horizontalHeader()->resizeSection(kMacColumn, 137);
    // The window has to be closed before the next one is built, which is to start from the widths
    // and sorting this one leaves.
    dialog->reject();
    QVERIFY(!dialog->isVisible());

    // A window of the next run, with no receive thread of its own.
    CQuarnDlg next(credentials, [](void*) { return std::thread([] {}); });
    auto* table = next.findChild<QTableView*>(QStringLiteral("cameraList"));
    QCOMPARE(table->horizontalHeader()->sectionSize(kMacColumn), 137);
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), kGatewayColumn);
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(next.SortColumn(), kGatewayColumn);

    // The settings of a version that only sorted by address, or not.
    FinderSettings().remove(QStringLiteral("list/sortColumn"));
    FinderSettings().setValue(QStringLiteral("list/sortByAddress"), true);
    CQuarnDlg older(credentials, [](void*) { return std::thread([] {}); });
    QCOMPARE(older.SortColumn(), static_cast<int>(kAddressColumn));
}

void FinderTableTest::everyListActionIsWithinReachOfAFullTable_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QString>("action");
    for (const bool byKeyboard : {false, true}) {
        const char* how = byKeyboard ? "keyboard" : "mouse";
        // A slash separates a submenu from the item in it; the test takes the parts one menu at a
        // time.
        for (const char* action : {"Sort by/Address", "Sort by/Order of answering", "Export list…",
                                   "About Ombrin finder", "Refresh"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(how, QString::fromUtf8(action))))
                << byKeyboard << QString::fromUtf8(action);
        }
    }
}

void FinderTableTest::everyListActionIsWithinReachOfAFullTable()
{
    QFETCH(bool, byKeyboard);
    QFETCH(QString, action);
    fillTable(true);
    // No empty space is left below the rows: a right click anywhere reaches a row.
    QVERIFY(list()->indexAt(QPoint(5, list()->viewport()->height() - 3)).isValid());
    // The table starts in the order of answering, so without another sorting first this action
    // would pass even if it did nothing.
    if (action.contains(QLatin1String("Order"))) {
        dialog->SortRows(kAddressColumn, Qt::AscendingOrder);
    }

    auto* button = control<QPushButton>("listMenuButton");
    auto* menu = dialog->findChild<QMenu*>(QStringLiteral("refreshMenu"));
    auto* sortMenu = dialog->findChild<QMenu*>(QStringLiteral("sortMenu"));
    // Created after the filling and sorting above, so it counts only what the chosen action
    // causes.
    QSignalSpy reset(list()->model(), &QAbstractItemModel::modelReset);
    QStringList opened;
    // The menu and the windows its actions open run their own event loops: the user's hand
    // works inside them. Each window that opens is noted and closed.
    QTimer closer;
    // Popup menus are not modal widgets, so the menus being walked through are left alone.
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != dialog.get()) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    closer.start(10);
    const QStringList path = action.split(QLatin1Char('/'));
    // Queued before the button is pressed, because the press may not return until the menu has
    // closed.
    QTimer::singleShot(0, menu, [&, this] {
        QMenu* current = menu;
        for (const QString& step : path) {
            QTRY_VERIFY(current->isVisible());
            QAction* chosen = nullptr;
            for (QAction* item : current->actions()) {
                // The ampersand that marks the shortcut letter is taken out before comparing.
                if (QString(item->text()).remove(QLatin1Char('&')) == step) {
                    chosen = item;
                }
            }
            QVERIFY2(chosen != nullptr, qPrintable(step));
            if (byKeyboard) {
                const QString text = chosen->text();
                // For a text such as "E&xport" the key is X; Qt's codes for letters equal the
                // upper-case characters. Without an ampersand indexOf gives -1, and -1 + 1 picks
                // the first character.
                const QChar key = text.at(text.indexOf(QLatin1Char('&')) + 1).toUpper();
                QTest::keyClick(current, static_cast<Qt::Key>(key.unicode()));
            } else {
                QTest::mouseClick(current, Qt::LeftButton, {},
                                  current->actionGeometry(chosen).center());
            }
            // The menu for the next step: the item's own submenu, or else the sort menu. After the
            // last step it is not used.
            current = chosen->menu() != nullptr ? chosen->menu() : sortMenu;
        }
        // Left open only when a step failed above.
        menu->close();
    });
    if (byKeyboard) {
        list()->setFocus();
        // Bounded, so a button that Tab cannot reach fails the check below instead of looping
        // forever.
        for (int tabs = 0; tabs < 10 && !button->hasFocus(); ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key_Space);
    } else {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_VERIFY(!menu->isVisible());
    if (action == QLatin1String("Sort by/Address")) {
        QCOMPARE(dialog->SortColumn(), static_cast<int>(kAddressColumn));
        // Still the lowest address with the crowd present, whose last octets start at 100.
        QCOMPARE(hosts().front(), QStringLiteral("192.0.2.4"));
    } else if (action.contains(QLatin1String("Order"))) {
        QCOMPARE(dialog->SortColumn(), -1);
        // In the order of the list, which is the order of answering.
        QTRY_VERIFY(RowsMatchCameraList(*list()->model()));
    } else if (action == QLatin1String("Refresh")) {
        QCOMPARE(reset.count(), 1);
    } else {
        // The closer's timer keeps running during this wait, so a window that appears late is
        // noted too.
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.front(), action.startsWith(QLatin1String("Export"))
                                     ? QStringLiteral("QFileDialog")
                                     : QStringLiteral("CAboutDlg"));
    }
}

QTEST_MAIN(FinderTableTest)
#include "FinderTableTest.moc"
