#include "QuarnDlg.h"
#include "ScriptedCredentialsPrompt.h"
#include "TableRows.h"

#include <QTableView>
#include <QTest>
#include <memory>

namespace {

constexpr int kRowsWaitMs = 5000;

const QString kOutsideWarning = QStringLiteral(
    "\nThis camera's address is outside this computer's networks on lana, so its web page may not "
    "open until the camera or the card is given an address in one subnet.");

} // namespace

// The real finder window with its receive thread on port 4000 and the broadcast probe, in the
// finder-side namespace of cards-e2e.sh, which starts a simulator on each of its two cards.
class FinderCardsNetnsTest : public QObject
{
    Q_OBJECT

private slots:
    void camerasOnBothCardsShowWithTheirSubnet_data();
    void camerasOnBothCardsShowWithTheirSubnet();

private:
    ScriptedCredentialsPrompt credentials;
    std::unique_ptr<CQuarnDlg> dialog;
    QTableView* list = nullptr;
};

void FinderCardsNetnsTest::camerasOnBothCardsShowWithTheirSubnet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("inTheFirstCardsSubnet")
        << QStringLiteral("192.0.2.10") << false
        << QStringLiteral("MAC address: 02:00:00:00:0a:10\nNetmask: 255.255.255.0\n"
                          "Gateway: 192.0.2.1\nHTTP port: 80\nCard: lana");
    QTest::newRow("outsideBothSubnets")
        << QStringLiteral("203.0.113.50:8080") << true
        << QStringLiteral("MAC address: 02:00:00:00:0a:50\nNetmask: 255.255.255.0\n"
                          "Gateway: 203.0.113.1\nHTTP port: 8080\nCard: lana") +
               kOutsideWarning;
    QTest::newRow("onTheSecondCardAfterALostProbe")
        << QStringLiteral("198.51.100.20") << false
        << QStringLiteral("MAC address: 02:00:00:00:0b:20\nNetmask: 255.255.255.0\n"
                          "Gateway: 198.51.100.1\nHTTP port: 80\nCard: lanb");
}

void FinderCardsNetnsTest::camerasOnBothCardsShowWithTheirSubnet()
{
    QFETCH(QString, text);
    QFETCH(bool, warning);
    QFETCH(QString, toolTip);
    if (!dialog) {
        dialog = std::make_unique<CQuarnDlg>(credentials);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        list = dialog->findChild<QTableView*>(QStringLiteral("cameraList"));
        QVERIFY(list != nullptr);
        // The window probes once at start, in three rounds; the camera on the second card
        // answers only from the second round on.
        QTRY_COMPARE_WITH_TIMEOUT(RowCount(*list), 3, kRowsWaitMs);
    }
    const int row = RowOf(*list, text);
    QVERIFY2(row >= 0, qPrintable(text));
    const QModelIndex address = list->model()->index(row, 0);
    QCOMPARE(!address.data(Qt::DecorationRole).isNull(), warning);
    QCOMPARE(address.data(Qt::ToolTipRole).toString(), toolTip);
}

QTEST_MAIN(FinderCardsNetnsTest)
#include "FinderCardsNetnsTest.moc"
