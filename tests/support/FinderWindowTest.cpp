/*
 * Drives the finder window with synthetic mouse and keyboard events and reads its list back
 * through the row helpers. The list helpers work on dialog, so a window has to exist first;
 * showWithReceiveThread makes one that talks to a loopback endpoint, and refreshUntilRows can then
 * fill the list. Row clicks go to the list's viewport, whose coordinates the row rectangles use,
 * not to the table itself.
 */
#include "FinderWindowTest.h"

#include "DiscoveryEndpoint.h"
#include "LoopbackAddress.h"
#include "UdpSocket.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

constexpr int kRowWaitMs = 200;
constexpr int kRowTries = 50;

} // namespace

QTableView* FinderWindowTest::list() const
{
    return control<QTableView>("cameraList");
}

int FinderWindowTest::rowCount() const
{
    return RowCount(*list());
}

QString FinderWindowTest::rowText(int row) const
{
    return RowText(*list(), row);
}

QRect FinderWindowTest::rowRect(int row) const
{
    return RowRect(*list(), row);
}

int FinderWindowTest::selectedRow() const
{
    return SelectedRow(*list());
}

int FinderWindowTest::currentRow() const
{
    return CurrentRow(*list());
}

QStringList FinderWindowTest::hosts() const
{
    QStringList hosts;
    for (int row = 0; row < rowCount(); ++row) {
        hosts << rowText(row).section(QLatin1Char(':'), 0, 0);
    }
    return hosts;
}

void FinderWindowTest::selectRow(int row)
{
    // A failed check only leaves this function, so the calling test runs on unless it looks for
    // the failure itself.
    QVERIFY(row < rowCount());
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(row).center());
    QCOMPARE(currentRow(), row);
}

void FinderWindowTest::doubleClickRow(int row)
{
    QVERIFY(row < rowCount());
    const QPoint centre = rowRect(row).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centre);
}

void FinderWindowTest::clickHeader(int column)
{
    QHeaderView* header = list()->horizontalHeader();
    // The viewport position allows for scrolling: a section that starts at 100 and is 80 wide is
    // clicked at x = 140.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void FinderWindowTest::rightClick(const QPoint& viewportPos)
{
    QWidget* viewport = list()->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, viewportPos);
    // A right press made by QTest brings no context menu event with it, so one is sent by hand,
    // between press and release.
    QContextMenuEvent event(QContextMenuEvent::Mouse, viewportPos,
                            viewport->mapToGlobal(viewportPos));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, viewportPos);
}

void FinderWindowTest::choose(QMenu* opened, const QString& text)
{
    QVERIFY(opened->isVisible());
    for (QAction* action : opened->actions()) {
        // The text as shown, without the mark of its mnemonic.
        if (QString(action->text()).remove(QLatin1Char('&')) == text) {
            opened->setActiveAction(action);
            QTest::keyClick(opened, Qt::Key_Return);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no action %1").arg(text)));
}

bool FinderWindowTest::refreshUntilRows(int rows)
{
    for (int tries = 0; tries < kRowTries; ++tries) {
        control<QPushButton>("refreshButton")->click();
        // More rows than asked for also end the wait, and the result is then false: with 2 wanted,
        // 3 rows fail without another click.
        if (QTest::qWaitFor([&] { return rowCount() >= rows; }, kRowWaitMs)) {
            return rowCount() == rows;
        }
    }
    return false;
}

QString FinderWindowTest::LoopbackAddress(int host)
{
    return QString::fromStdString(ProcessLoopbackAddress(host));
}

QSettings FinderWindowTest::FinderSettings()
{
    // QSettings cannot be copied; the returned temporary is built directly in the caller's object.
    return QSettings(QStringLiteral("ombrin"), QStringLiteral("ombrin-finder"));
}

bool FinderWindowTest::showWithReceiveThread(CredentialsPrompt& credentials)
{
    std::uint16_t port = 0;
    {
        // The port number is taken from a throwaway socket, whose scope ends before the window is
        // made so that the receive thread can bind the same number.
        const UdpSocket free;
        if (!free.IsOpen()) {
            return false;
        }
        port = free.Port();
    }
    SetDiscoveryEndpoint({port, ProcessLoopbackAddress(1)});
    dialog = std::make_unique<CQuarnDlg>(credentials);
    dialog->show();
    return QTest::qWaitForWindowExposed(dialog.get());
}
