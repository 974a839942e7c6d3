#include "CameraRowsCheck.h"
#include "CameraRowsModel.h"
#include "Controls.h"
#include "DiscoveryEndpoint.h"
#include "FinderWindowTest.h"
#include "LoopbackAddress.h"
#include "ReplyLoop.h"
#include "ScriptedCredentialsPrompt.h"
#include "SimulatedCamera.h"
#include "UdpSocket.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

// Three cameras; the first keeps its row text, the other two flip their HTTP port with every
// reply, so their rows change text while the user works on them.
const SimulatedCamera kCameras[] = {
    {{192, 0, 2, 30}, {0x02, 0x00, 0x5e, 0x10, 0x00, 0x0a}, 80},
    {{192, 0, 2, 4}, {0x02, 0x00, 0x5e, 0x10, 0x00, 0x0b}, 8080},
    {{192, 0, 2, 17}, {0x02, 0x00, 0x5e, 0x10, 0x00, 0x0c}, 81},
};
constexpr int kCameraCount = 3;
const SimulatedCamera& kWanderer = kCameras[1];
constexpr std::array<std::uint8_t, 4> kWandererElsewhere{192, 0, 2, 40};

// Replies of the three cameras round after round, each round with other gateways and ports;
// with `wandering`, the second camera answers every other round from another address, which
// sorts after the others.
SimulatedCamera NthReply(long sent, bool wandering)
{
    SimulatedCamera camera = kCameras[sent % kCameraCount];
    const long round = sent / kCameraCount;
    camera.gateway[3] = static_cast<std::uint8_t>(round);
    if (camera.httpPort != 80) {
        camera.httpPort += static_cast<int>(round % 2);
    }
    if (&kCameras[sent % kCameraCount] == &kWanderer && wandering && round % 2 == 1) {
        camera.ip = kWandererElsewhere;
    }
    return camera;
}

// The camera's address as its row shows it, without the port that the replies flip.
QString HostOf(const QString& rowOrUrl)
{
    QString host = rowOrUrl;
    host.remove(QStringLiteral("http://"));
    return host.section(QLatin1Char(':'), 0, 0);
}

// The finder's rows while the same cameras answer again and again, as they do on a LAN where
// other finders probe: every selection is made with real mouse clicks and key clicks, and every
// action must reach the camera of the row the user chose.
class FinderRowsTest : public FinderWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void nothingIsHighlightedUntilTheUserChooses();
    void actionReachesTheChosenRowsCamera_data();
    void actionReachesTheChosenRowsCamera();
    void sortingByAddressKeepsTheChosenCamera();
    void rowAndCameraStayTogetherUnderAFlood();

private:
    QPoint centreOf(int row) const { return rowRect(row).center(); }
    // Waits until the list has been told of a few more changes of its rows.
    void waitForRowUpdates();
    int highlightedRow() const { return selectedRow(); }

    ScriptedCredentialsPrompt credentials;
    // Written by the test, read by the replies' thread.
    std::atomic<bool> wandering{false};
    std::unique_ptr<ReplyLoop> replies;
    int rowChanges = 0;
};

} // namespace

void FinderRowsTest::initTestCase()
{
    FinderSettings().clear();
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    QVERIFY(showWithReceiveThread(credentials));
    // A row changed in place or put in anew: either way the list heard of a reply.
    QAbstractItemModel* rows = list()->model();
    connect(rows, &QAbstractItemModel::dataChanged, this, [this] { ++rowChanges; });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { ++rowChanges; });
    // The first replies come one by one, so that the rows stand in this order whatever the flood
    // after them loses on a busy machine; each is sent again until its row is there, as the
    // receive thread may still be setting up.
    const UdpSocket firstReplies;
    for (int camera = 0; camera < kCameraCount; ++camera) {
        for (int tries = 0; tries < 50; ++tries) {
            firstReplies.SendTo(ProcessLoopbackAddress(1), CurrentDiscoveryEndpoint().port,
                                ReplyDatagram(kCameras[camera]));
            if (QTest::qWaitFor([&] { return rowCount() > camera; }, 200)) {
                break;
            }
        }
        QCOMPARE(rowCount(), camera + 1);
    }
    replies =
        std::make_unique<ReplyLoop>(ProcessLoopbackAddress(1), CurrentDiscoveryEndpoint().port,
                                    [this](long sent) { return NthReply(sent, wandering.load()); });
}

void FinderRowsTest::cleanupTestCase()
{
    replies.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void FinderRowsTest::waitForRowUpdates()
{
    const int before = rowChanges;
    QTRY_VERIFY_WITH_TIMEOUT(rowChanges >= before + 2 * kCameraCount, 10000);
}

void FinderRowsTest::nothingIsHighlightedUntilTheUserChooses()
{
    // Tab leaves the list and comes back, as a user moves the focus with the keyboard; the list
    // then has a current row that no one has chosen.
    list()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int tabs = 0; tabs < 10 && !list()->hasFocus(); ++tabs) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY(list()->hasFocus());
    for (int round = 0; round < 5; ++round) {
        waitForRowUpdates();
        QVERIFY(!list()->selectionModel()->hasSelection());
    }
}

void FinderRowsTest::actionReachesTheChosenRowsCamera_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("act");
    QTest::newRow("click, then Ctrl+C") << "click"
                                        << "Ctrl+C";
    QTest::newRow("double-click") << "click"
                                  << "second click";
    QTest::newRow("right click, then Copy address") << "right click"
                                                    << "Copy address";
    QTest::newRow("right click, then Copy web address") << "right click"
                                                        << "Copy web address";
    QTest::newRow("arrow keys, then Ctrl+C") << "keys"
                                             << "Ctrl+C";
}

void FinderRowsTest::actionReachesTheChosenRowsCamera()
{
    QFETCH(QString, how);
    QFETCH(QString, act);
    // Back and forth, so that each row is chosen coming from either side.
    for (const int row : {0, 1, 2, 1, 0, 2, 0}) {
        QGuiApplication::clipboard()->clear();
        openedUrls.clear();
        const QString host = HostOf(rowText(row));
        if (how == QLatin1String("click")) {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centreOf(row));
        } else if (how == QLatin1String("right click")) {
            rightClick(centreOf(row));
        } else {
            list()->setFocus();
            QTest::keyClick(list(), Qt::Key_Home, Qt::ControlModifier);
            for (int down = 0; down < row; ++down) {
                QTest::keyClick(list(), Qt::Key_Down);
            }
        }
        QCOMPARE(highlightedRow(), row);
        // Replies come between the user's choice and the action, as they do at a hand's pace.
        waitForRowUpdates();
        QCOMPARE(highlightedRow(), row);

        QString reached;
        if (act == QLatin1String("Ctrl+C")) {
            QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
            reached = QGuiApplication::clipboard()->text();
        } else if (act.startsWith(QLatin1String("Copy"))) {
            auto* menu = dialog->findChild<QMenu*>(QStringLiteral("cameraMenu"));
            QVERIFY(menu != nullptr);
            QTRY_VERIFY(menu->isVisible());
            choose(menu, act);
            reached = QGuiApplication::clipboard()->text();
        } else {
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centreOf(row));
            QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, centreOf(row));
            QCOMPARE(openedUrls.size(), 1);
            reached = openedUrls.front();
        }
        // The address alone, or the web address where the action says so.
        QCOMPARE(reached.startsWith(QStringLiteral("http://")),
                 act == QLatin1String("second click") || act.contains(QLatin1String("web")));
        QCOMPARE(HostOf(reached), host);
        waitForRowUpdates();
        QCOMPARE(highlightedRow(), row);
    }
}

void FinderRowsTest::sortingByAddressKeepsTheChosenCamera()
{
    QCOMPARE(hosts(), (QStringList{"192.0.2.30", "192.0.2.4", "192.0.2.17"}));
    clickHeader(kAddressColumn);
    // By number, not by text.
    QCOMPARE(hosts(), (QStringList{"192.0.2.4", "192.0.2.17", "192.0.2.30"}));
    QCOMPARE(FinderSettings().value(QStringLiteral("list/sortColumn")).toInt(), kAddressColumn);

    // One camera keeps moving between the first and the last row, and the others with it; the
    // highlight follows the camera chosen, and so does every action.
    wandering.store(true);
    for (const QString& host : {QStringLiteral("192.0.2.17"), QStringLiteral("192.0.2.30")}) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          centreOf(static_cast<int>(hosts().indexOf(host))));
        const QByteArray chosen = RowMac(*list(), highlightedRow());
        QCOMPARE(HostOf(rowText(highlightedRow())), host);
        for (int round = 0; round < 10; ++round) {
            waitForRowUpdates();
            QCOMPARE(RowMac(*list(), highlightedRow()), chosen);
            QCOMPARE(RowMac(*list(), currentRow()), chosen);
            QCOMPARE(HostOf(rowText(highlightedRow())), host);
            QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(HostOf(QGuiApplication::clipboard()->text()), host);
        }
        openedUrls.clear();
        const QPoint at = centreOf(highlightedRow());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(openedUrls.size(), 1);
        QCOMPARE(HostOf(openedUrls.front()), host);
    }
    // Replies of the wandering camera may still wait in the socket, so the rows are told apart
    // by their cameras below, not by their addresses.
    wandering.store(false);

    // The order of answering comes back from the List button's menu, by the keyboard.
    // The button's menu runs its own event loop, in which the keys are typed.
    auto* listButton = control<QPushButton>("listMenuButton");
    auto* menu = dialog->findChild<QMenu*>(QStringLiteral("refreshMenu"));
    auto* sortMenu = dialog->findChild<QMenu*>(QStringLiteral("sortMenu"));
    QTimer::singleShot(0, menu, [this, menu, sortMenu] {
        QTest::keyClick(menu, Qt::Key_S);
        QTRY_VERIFY(sortMenu->isVisible());
        choose(sortMenu, QStringLiteral("Order of answering"));
        // A menu still open here would keep the test waiting: it is closed, and the check
        // below fails.
        menu->close();
    });
    listButton->setFocus();
    QTest::keyClick(listButton, Qt::Key_Space);
    QVERIFY(!menu->isVisible());
    QList<QByteArray> cameras;
    QList<QByteArray> answered;
    for (int row = 0; row < kCameraCount; ++row) {
        cameras << RowMac(*list(), row);
        answered << QByteArray(reinterpret_cast<const char*>(kCameras[row].mac.data()), 6);
    }
    QCOMPARE(cameras, answered);
    QCOMPARE(FinderSettings().value(QStringLiteral("list/sortColumn")).toInt(), -1);
}

void FinderRowsTest::rowAndCameraStayTogetherUnderAFlood()
{
    for (int row = 0; row < kCameraCount; ++row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centreOf(row));
        const QByteArray chosen = RowMac(*list(), row);
        const QString host = HostOf(rowText(row));
        for (int round = 0; round < 20; ++round) {
            waitForRowUpdates();
            // The same row stays highlighted and current, showing the same camera, and the
            // window's copy reaches that camera.
            QCOMPARE(highlightedRow(), row);
            QCOMPARE(currentRow(), row);
            QCOMPARE(RowMac(*list(), row), chosen);
            QCOMPARE(HostOf(rowText(row)), host);
            QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(HostOf(QGuiApplication::clipboard()->text()), host);
        }
    }
    // Once the cameras fall silent, every row shows its entry as it is, at its place: after the
    // flood still waiting in the socket, which takes a while under the sanitizers. Until then the
    // rows may match the list for a moment and then follow it again, so they must match once no
    // row has changed for half a second.
    replies.reset();
    bool settled = false;
    for (int tries = 0; tries < 60 && !settled; ++tries) {
        const int before = rowChanges;
        QTest::qWait(500);
        settled = rowChanges == before && RowsMatchCameraList(*list()->model());
    }
    QVERIFY(settled);
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), rowText(currentRow()));
}

QTEST_MAIN(FinderRowsTest)
#include "FinderRowsTest.moc"
