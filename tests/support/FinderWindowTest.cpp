#include "FinderWindowTest.h"

#include "DiscoveryEndpoint.h"
#include "LoopbackAddress.h"
#include "UdpSocket.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kRowWaitMs = 200;
constexpr int kRowTries = 50;

} // namespace

QListWidget* FinderWindowTest::list() const
{
    return control<QListWidget>("cameraList");
}

void FinderWindowTest::selectRow(int row)
{
    QListWidgetItem* item = list()->item(row);
    QVERIFY(item != nullptr);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(item).center());
    QCOMPARE(list()->currentRow(), row);
}

void FinderWindowTest::doubleClickRow(int row)
{
    QListWidgetItem* item = list()->item(row);
    QVERIFY(item != nullptr);
    const QPoint centre = list()->visualItemRect(item).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centre);
}

void FinderWindowTest::rightClick(const QPoint& viewportPos)
{
    QWidget* viewport = list()->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, viewportPos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, viewportPos,
                            viewport->mapToGlobal(viewportPos));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, viewportPos);
}

void FinderWindowTest::choose(QMenu* opened, const QString& text)
{
    QVERIFY(opened->isVisible());
    for (QAction* action : opened->actions()) {
        if (action->text() == text) {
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
        if (QTest::qWaitFor([&] { return list()->count() >= rows; }, kRowWaitMs)) {
            return list()->count() == rows;
        }
    }
    return false;
}

QString FinderWindowTest::LoopbackAddress(int host)
{
    return QString::fromStdString(ProcessLoopbackAddress(host));
}

bool FinderWindowTest::showWithReceiveThread(CredentialsPrompt& credentials)
{
    std::uint16_t port = 0;
    {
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
