/*
 * Checks that text passes between a std::string and a line edit as one Latin-1 byte per character.
 * ExchangeText and LimitText take false to fill or set up the edit and true to read it back, and
 * the tests call them in that order.
 */
#include "DataExchange.h"

#include <QLineEdit>
#include <QtTest>

class DataExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void everyByteGoesThroughAnEditUnchanged();
    void limitCountsBytesAsSent_data();
    void limitCountsBytesAsSent();
    void characterOfNoSingleByteIsRefused();
};

void DataExchangeTest::everyByteGoesThroughAnEditUnchanged()
{
    std::string member;
    // Leaves out only byte 0, so 255 characters are expected in the edit.
    for (int byte = 1; byte < 256; ++byte) {
        member += static_cast<char>(byte);
    }
    const std::string shown = member;
    QLineEdit edit;

    ExchangeText(false, edit, member);
    // Emptied so that the bytes compared below can come only from the edit.
    member.clear();
    ExchangeText(true, edit, member);

    QCOMPARE(edit.text().size(), qsizetype(shown.size()));
    QVERIFY(member == shown);
}

void DataExchangeTest::limitCountsBytesAsSent_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("typed");

    for (const int limit : {20, 30, 50, 100}) {
        QTest::addRow("%d of a", limit) << limit << u"a"_qs;
        // One byte in Latin-1 but two in UTF-8, so this row fails if the limit counts UTF-8 bytes.
        QTest::addRow("%d of a-umlaut", limit) << limit << u"\u00e4"_qs;
    }
}

void DataExchangeTest::limitCountsBytesAsSent()
{
    QFETCH(int, limit);
    QFETCH(QString, typed);
    std::string member;
    QLineEdit edit;
    ExchangeText(false, edit, member);
    LimitText(false, edit, limit);

    // Inserted as the edit inserts what is typed: QTest cannot type characters beyond ASCII.
    for (int i = 0; i < limit + 5; ++i) {
        // Five inserts too many: at a limit of 20, 25 are tried and 20 must remain.
        edit.insert(typed);
    }
    ExchangeText(true, edit, member);
    LimitText(true, edit, limit);

    QCOMPARE(member.size(), std::size_t(limit));
    QVERIFY(member == std::string(std::size_t(limit), typed.toLatin1().at(0)));
}

void DataExchangeTest::characterOfNoSingleByteIsRefused()
{
    std::string member = "ab";
    QLineEdit edit;
    ExchangeText(false, edit, member);

    edit.insert(u"\u20ac"_qs);
    // The x alone would fit in a byte, but the expected text shows that the whole insert is
    // refused.
    edit.insert(u"x\u4e2d"_qs);
    ExchangeText(true, edit, member);

    QCOMPARE(edit.text(), u"ab"_qs);
    QVERIFY(member == "ab");
}

QTEST_MAIN(DataExchangeTest)
#include "DataExchangeTest.moc"
