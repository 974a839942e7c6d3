#include "CameraCellDelegate.h"

#include "Resources.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

// The camera table's cells, drawn with their texts laid out once, look pixel for pixel as the
// style draws them, in every state a row can be in, and after the row's text, the column's
// width or the font has changed under them.
class CameraCellDelegateTest : public QObject
{
    Q_OBJECT

private slots:
    void cellsLookAsTheStyleDrawsThem_data();
    void cellsLookAsTheStyleDrawsThem();
    void cellTabbedIntoIsFramed();
};

namespace {

// A table of a few camera rows, one warning icon among them, as a window of its own.
struct CameraTable
{
    QStandardItemModel rows{4, 3};
    QTableView view;

    CameraTable()
    {
        const char* const texts[4][3] = {{"192.0.2.11", "02:00:00:00:00:0b", "eth0"},
                                         {"192.0.2.12:8080", "02:00:00:00:00:0c", "eth0"},
                                         {"198.51.100.7", "02:00:00:00:00:0d", "unknown"},
                                         {"203.0.113.200", "02:00:00:00:00:0e", "wlan0"}};
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column) {
                rows.setItem(row, column,
                             new QStandardItem(QString::fromLatin1(texts[row][column])));
            }
        }
        rows.item(2, 0)->setIcon(LoadIconResource(IDI_ADDRESS_CONFLICT_ICON));
        view.setModel(&rows);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.setShowGrid(false);
        view.verticalHeader()->hide();
        view.resize(420, 160);
        view.show();
    }

    QPoint CellCentre(int row, int column) const
    {
        return view.visualRect(rows.index(row, column)).center();
    }
};

using Change = std::function<void(CameraTable&)>;

QImage Drawn(CameraTable& table)
{
    table.view.activateWindow();
    table.view.setFocus();
    QCoreApplication::processEvents();
    return table.view.viewport()->grab().toImage();
}

} // namespace

void CameraCellDelegateTest::cellsLookAsTheStyleDrawsThem_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("rows as they come") << Change([](CameraTable&) {});
    QTest::newRow("row clicked") << Change([](CameraTable& table) {
        QTest::mouseClick(table.view.viewport(), Qt::LeftButton, {}, table.CellCentre(1, 1));
    });
    QTest::newRow("row with an icon clicked") << Change([](CameraTable& table) {
        QTest::mouseClick(table.view.viewport(), Qt::LeftButton, {}, table.CellCentre(2, 0));
    });
    QTest::newRow("row chosen with the keyboard") << Change([](CameraTable& table) {
        QTest::keyClick(&table.view, Qt::Key_Down);
        QTest::keyClick(&table.view, Qt::Key_Down);
    });
    QTest::newRow("column too narrow for its texts")
        << Change([](CameraTable& table) { table.view.horizontalHeader()->resizeSection(1, 60); });
    QTest::newRow("row's text changed in place") << Change([](CameraTable& table) {
        table.rows.item(0, 0)->setText(QStringLiteral("192.0.2.99:81"));
    });
    QTest::newRow("font changed") << Change([](CameraTable& table) {
        QFont font = table.view.font();
        font.setPointSize(font.pointSize() + 3);
        table.view.setFont(font);
    });
    QTest::newRow("right to left")
        << Change([](CameraTable& table) { table.view.setLayoutDirection(Qt::RightToLeft); });
    QTest::newRow("disabled") << Change([](CameraTable& table) { table.view.setEnabled(false); });
}

void CameraCellDelegateTest::cellsLookAsTheStyleDrawsThem()
{
    QFETCH(Change, change);
    CameraTable styled;
    CameraTable cached;
    cached.view.setItemDelegate(new CameraCellDelegate(&cached.view));
    QVERIFY(QTest::qWaitForWindowExposed(&styled.view));
    QVERIFY(QTest::qWaitForWindowExposed(&cached.view));
    // Drawn once before the change, so that texts laid out before it are in the cache.
    QCOMPARE(Drawn(cached), Drawn(styled));

    change(styled);
    change(cached);

    QCOMPARE(Drawn(cached), Drawn(styled));
}

// Tabbed into, the table frames its current cell in the row's text colour: on a highlighted
// row the style's own frame hardly shows.
void CameraCellDelegateTest::cellTabbedIntoIsFramed()
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    CameraTable table;
    table.view.setParent(&window);
    layout->addWidget(&table.view);
    table.view.setItemDelegate(new CameraCellDelegate(&table.view));
    window.resize(460, 240);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(table.view.viewport(), Qt::LeftButton, {}, table.CellCentre(1, 1));
    QTest::mouseClick(before, Qt::LeftButton);

    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &table.view);
    const QModelIndex current = table.view.currentIndex();
    QCOMPARE(current.row(), 1);
    const QImage drawn = table.view.viewport()->grab().toImage();
    const QRect cell = table.view.visualRect(current);
    const QColor frame = table.view.palette().color(QPalette::Active, QPalette::HighlightedText);
    int framed = 0;
    for (int x = cell.left() + 1; x < cell.right() - 1; ++x) {
        framed += drawn.pixelColor(x, cell.top() + 1) == frame ? 1 : 0;
    }
    // A dotted line: every other pixel.
    QVERIFY2(framed >= (cell.width() - 4) / 3, qPrintable(QString::number(framed)));
    table.view.setParent(nullptr);
}

QTEST_MAIN(CameraCellDelegateTest)
#include "CameraCellDelegateTest.moc"
