#include "FinderWindowTest.h"

#include <QListWidget>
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
