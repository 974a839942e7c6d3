/*
 * Drives the address control with clicks and keys in a live window, then compares the text of its
 * fields, the focused widget and the message boxes recorded. QTest calls init before and cleanup
 * after each test function, once per row where there is a table, so every case starts with a new
 * window and no recorded boxes. A function ending in _data fills the table that its namesake
 * fetches by column name. Where a box might come up, its answer is queued beforehand, because a
 * box waiting for a user would halt the run.
 */
#include "IpAddressCtrl.h"

#include "MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTestEventList>
#include <QVBoxLayout>
#include <arpa/inet.h>

namespace {

using Address = std::array<std::uint8_t, 4>;

// The number is the refused value as a whole: typing 256 expects 256 in the text although the
// field falls back to 25.
QString OutOfRange(int value)
{
    return QStringLiteral("%1 is not a valid entry. Please specify a value between 0 and 255.")
        .arg(value);
}

} // namespace

// The address control typed into as a hand does: keys go to whichever field has the focus, and
// pastes come through the clipboard with Ctrl+V.
class IpAddressCtrlTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typesLikeThePlatformsAddressControl_data();
    void typesLikeThePlatformsAddressControl();
    void pasteFromTheFieldsMenuFillsAllFour();
    void dotAfterAClickIntoTheFieldMovedToEndsIt();
    void isOneTabStop_data();
    void isOneTabStop();
    void fieldsAreNamedForScreenReaders();

private:
    // The object names count from 1 while index counts from 0, so field(3) looks up octet4. The
    // control must have a QLineEdit of that name below it, which limits index to 0 to 3.
    QLineEdit& field(int index) const
    {
        return *address->findChild<QLineEdit*>(QStringLiteral("octet%1").arg(index + 1));
    }

    // Owns the three widgets below as their Qt parent; the plain pointers are valid from init
    // until cleanup resets this one.
    std::unique_ptr<QWidget> window;
    QLineEdit* before = nullptr;
    IpAddressCtrl* address = nullptr;
    QLineEdit* after = nullptr;
};

void IpAddressCtrlTest::init()
{
    // The records belong to MessageBox and not to the window, so a new window alone would not
    // clear those of the row before.
    MessageBox::clearRecorded();
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    // Qt's tab order follows creation, so building before, address and after in this order gives
    // the chain that isOneTabStop walks both ways.
    before = new QLineEdit(window.get());
    before->setObjectName(QStringLiteral("before"));
    layout->addWidget(before);
    address = new IpAddressCtrl(window.get());
    address->setObjectName(QStringLiteral("address"));
    address->setAccessibleName(QStringLiteral("Gateway"));
    layout->addWidget(address);
    after = new QLineEdit(window.get());
    after->setObjectName(QStringLiteral("after"));
    layout->addWidget(after);
    // Runs once the address has its accessible name, since the names expected of the fields begin
    // with it.
    NameAddressFields(*window);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Keyboard focus needs an active window. If the wait fails here in init, QTest skips the test
    // function instead of sending keys nowhere.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void IpAddressCtrlTest::cleanup()
{
    window.reset();
}

void IpAddressCtrlTest::typesLikeThePlatformsAddressControl_data()
{
    // Each row streams its values in this column order and with these types. QTest turns a plain
    // literal into a QString, but an empty list must be written as QStringList(). Field numbers
    // count from 0.
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("clickedField");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("focusedField");
    QTest::addColumn<QStringList>("messages");

    const auto typed = [](const QString& text) {
        QTestEventList keys;
        keys.addKeyClicks(text);
        return keys;
    };
    QTestEventList paste;
    // One list serves all the paste rows, because what gets pasted comes from the clipboard
    // column.
    paste.addKeyClick(Qt::Key_V, Qt::ControlModifier);

    QTest::newRow("dots move on") << QString() << 0 << QString() << typed("10.20.30.40")
                                  << QStringList{"10", "20", "30", "40"} << 3 << QStringList();
    QTestEventList overFilled;
    // The second field starts with 0 and must end as 20: digits typed after moving on replace what
    // a field held, where adding to it would give 020 or 200.
    overFilled.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    overFilled.addKeyClicks(QStringLiteral("10.20.30.40"));
    QTest::newRow("dots move on over a filled address")
        << "192.0.2.10" << 0 << QString() << overFilled << QStringList{"10", "20", "30", "40"} << 3
        << QStringList();
    // Twelve digits split into threes without a dot. The fields are compared as text, so 001 keeps
    // its zeros, and after 002 the focus stays in the last field.
    QTest::newRow("a third digit moves on")
        << QString() << 0 << QString() << typed("192168001002")
        << QStringList{"192", "168", "001", "002"} << 3 << QStringList();
    // Typed over a selected address, any dotted address comes out as typed, whether or not a
    // third digit has already moved the cursor on when its dot comes.
    const struct
    {
        const char* name;
        const char* initial;
        const char* typed;
    } dottedOverSelected[] = {
        {"after a blank address", "", "192.168.1.100"},
        {"over an earlier value", "10.0.0.1", "192.168.100.200"},
        {"three digits in every octet", "1.2.3.4", "100.200.250.255"},
        {"one digit in every octet", "192.168.100.200", "1.2.3.4"},
        {"two digits in every octet", "192.168.100.200", "10.20.30.40"},
        {"mixed widths", "198.51.100.7", "203.0.113.19"},
        {"three digits then one", "203.0.113.19", "255.1.255.1"},
        {"zeros", "192.0.2.10", "0.0.0.0"},
        {"leading zeros", "192.0.2.10", "010.001.000.007"},
    };
    for (const auto& row : dottedOverSelected) {
        const QString typedText = QString::fromLatin1(row.typed);
        QTestEventList keys;
        keys.addKeyClick(Qt::Key_A, Qt::ControlModifier);
        keys.addKeyClicks(typedText);
        QTest::newRow(row.name) << QString::fromLatin1(row.initial) << 0 << QString() << keys
                                << typedText.split(QLatin1Char('.')) << 3 << QStringList();
    }
    QTest::newRow("a dot in an empty field stays")
        << QString() << 0 << QString() << typed(".5") << QStringList{"5", "", "", ""} << 0
        << QStringList();
    // The dot is dropped and not entered, so the 8 joins the 7 as 78.
    QTest::newRow("a dot in the last field stays")
        << QString() << 3 << QString() << typed("7.8") << QStringList{"", "", "", "78"} << 3
        << QStringList();
    QTestEventList backspaces = typed("12.3");
    backspaces.addKeyClick(Qt::Key_Backspace); // removes the 3
    backspaces.addKeyClick(Qt::Key_Backspace); // the field is empty: back to the first
    backspaces.addKeyClick(Qt::Key_Backspace); // removes the 2
    // The first field holds 1 by now; the 7 makes it 17, which shows that the cursor stands at its
    // end.
    backspaces.addKeyClicks(QStringLiteral("7"));
    QTest::newRow("backspace in an empty field goes back")
        << QString() << 0 << QString() << backspaces << QStringList{"17", "", "", ""} << 0
        << QStringList();
    // 25 is accepted and the 6 would make it 256, so only that last digit is refused.
    QTest::newRow("over 255 is refused and the field keeps the focus")
        << QString() << 1 << QString() << typed("256") << QStringList{"", "25", "", ""} << 1
        << QStringList{OutOfRange(256)};
    // The second 0 is refused, leaving 30. With two digits the field has not moved on by itself,
    // so the dot does it and the 5 lands in the second field.
    QTest::newRow("over 255 refused, then a dot moves on")
        << QString() << 0 << QString() << typed("300.5") << QStringList{"30", "5", "", ""} << 1
        << QStringList{OutOfRange(300)};
    // Arrows cross into the next or previous field only at the edge of a field; Home and End
    // go to the ends of the whole address.
    const auto keyed = [](std::initializer_list<Qt::Key> keys, const QString& text) {
        QTestEventList events;
        for (const Qt::Key key : keys) {
            events.addKeyClick(key);
        }
        events.addKeyClicks(text);
        return events;
    };
    QTest::newRow("Home goes to the start of the first field")
        << "1.2.3.4" << 2 << QString() << keyed({Qt::Key_Home}, "9")
        << QStringList{"91", "2", "3", "4"} << 0 << QStringList();
    QTest::newRow("End goes to the end of the last field")
        << "1.2.3.4" << 0 << QString() << keyed({Qt::Key_End}, "5")
        << QStringList{"1", "2", "3", "45"} << 3 << QStringList();
    // Home puts the cursor before the 1, the first Right passes it and the second crosses over, so
    // the 7 comes before the 2.
    QTest::newRow("Right at a field's end goes to the start of the next")
        << "1.2.3.4" << 2 << QString() << keyed({Qt::Key_Home, Qt::Key_Right, Qt::Key_Right}, "7")
        << QStringList{"1", "72", "3", "4"} << 1 << QStringList();
    // Home leaves the clicked second field for the first; one Right then stops between the 1 and
    // the 0 of 10, and the 5 makes 150.
    QTest::newRow("Right inside a field stays in it")
        << "10.20.30.40" << 1 << QString() << keyed({Qt::Key_Home, Qt::Key_Right}, "5")
        << QStringList{"150", "20", "30", "40"} << 0 << QStringList();
    // End puts the cursor after the 4, the first Left before it, and the second behind the 3 of
    // the field before, giving 38.
    QTest::newRow("Left at a field's start goes to the end of the one before")
        << "1.2.3.4" << 0 << QString() << keyed({Qt::Key_End, Qt::Key_Left, Qt::Key_Left}, "8")
        << QStringList{"1", "2", "38", "4"} << 2 << QStringList();
    QTest::newRow("Left in the first field stays")
        << "1.2.3.4" << 0 << QString() << keyed({Qt::Key_Home, Qt::Key_Left}, "6")
        << QStringList{"61", "2", "3", "4"} << 0 << QStringList();
    // A whole address starts at the first field even though the third was clicked, and leaves the
    // focus in the last.
    QTest::newRow("pasted address fills all four")
        << "10.0.0.1" << 2 << "192.0.2.10" << paste << QStringList{"192", "0", "2", "10"} << 3
        << QStringList();
    QTest::newRow("pasted address with spaces and a line end")
        << QString() << 1 << " 198.51.100.7\n"
        << paste << QStringList{"198", "51", "100", "7"} << 3 << QStringList();
    // All or nothing: the valid 192, 0 and 2 are not entered either.
    QTest::newRow("pasted address over 255 is refused")
        << "10.0.0.1" << 0 << "192.0.2.300" << paste << QStringList{"10", "0", "0", "1"} << 0
        << QStringList{OutOfRange(300)};
    QTest::newRow("pasted number over 255 is refused")
        << QString() << 2 << "300" << paste << QStringList{"", "", "", ""} << 2
        << QStringList{OutOfRange(300)};
    QTest::newRow("pasted number goes in the field")
        << QString() << 2 << "12" << paste << QStringList{"", "", "12", ""} << 2 << QStringList();
    // Neither a number nor an address, so nothing changes; unlike a number over 255, it brings up
    // no box.
    QTest::newRow("pasted text is refused")
        << "10.0.0.1" << 1 << "gateway" << paste << QStringList{"10", "0", "0", "1"} << 1
        << QStringList();
    QTest::newRow("pasted address of three parts is refused")
        << "10.0.0.1" << 1 << "192.0.2" << paste << QStringList{"10", "0", "0", "1"} << 1
        << QStringList();
}

void IpAddressCtrlTest::typesLikeThePlatformsAddressControl()
{
    QFETCH(QString, initial);
    QFETCH(int, clickedField);
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, keys);
    QFETCH(QStringList, fields);
    QFETCH(int, focusedField);
    QFETCH(QStringList, messages);
    if (!initial.isEmpty()) {
        // inet_pton writes the bytes in network order, so the first octet lands in bytes[0]; it
        // returns 1 only for a well-formed address.
        Address bytes{};
        QCOMPARE(inet_pton(AF_INET, initial.toLatin1().constData(), bytes.data()), 1);
        address->SetAddress(bytes);
    }
    // Set for every row, even to an empty text, so that nothing copied earlier can be pasted.
    QGuiApplication::clipboard()->setText(clipboard);
    // One more answer than expected, so that an unexpected box shows in the texts recorded.
    for (int i = 0; i <= messages.size(); ++i) {
        MessageBox::setNextAnswer(MessageBox::Ok);
    }

    QTest::mouseClick(&field(clickedField), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), &field(clickedField));
    // No widget given: each key goes to the field that has the focus at that moment.
    keys.simulate(nullptr);

    // Compares texts and not GetAddress, since blank fields and leading zeros show only in the
    // text.
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        shown << field(i).text();
    }
    QCOMPARE(shown, fields);
    QCOMPARE(QApplication::focusWidget(), &field(focusedField));
    QCOMPARE(MessageBox::recordedTexts(), messages);
}

void IpAddressCtrlTest::pasteFromTheFieldsMenuFillsAllFour()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("192.0.2.10"));
    QLineEdit& second = field(1);
    const QPoint inside = second.rect().center();
    QTest::mouseClick(&second, Qt::LeftButton, {}, inside);
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, second.mapToGlobal(inside));
    QApplication::sendEvent(&second, &event);
    QMenu* menu = nullptr;
    // The menu may open only after further events have run, so this polls until a popup that is a
    // QMenu is there.
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    for (QAction* action : menu->actions()) {
        // Matches the start only, because the action's text can carry its shortcut after the name.
        if (action->text().startsWith(QLatin1String("&Paste"))) {
            menu->setActiveAction(action);
        }
    }
    QVERIFY(menu->activeAction() != nullptr);
    // Return triggers the active action, which is why one had to be set above.
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(address->GetAddress(), (Address{192, 0, 2, 10}));
    QCOMPARE(QApplication::focusWidget(), &field(3));
}

// A third digit moves the cursor on; the user then clicks into that field: the click, not the
// digit, placed the cursor, so a dot there ends the field as usual.
void IpAddressCtrlTest::dotAfterAClickIntoTheFieldMovedToEndsIt()
{
    address->SetAddress({10, 20, 30, 40});
    QTest::mouseClick(&field(0), Qt::LeftButton);
    QTest::keyClick(&field(0), Qt::Key_A, Qt::ControlModifier);
    // 192 replaces the selected 10, and its third digit moves the focus to the second field.
    QTest::keyClicks(&field(0), QStringLiteral("192"));
    QCOMPARE(QApplication::focusWidget(), &field(1));
    QTest::mouseClick(&field(1), Qt::LeftButton);
    // An unexpected box shows in the texts recorded instead of waiting for a user.
    MessageBox::setNextAnswer(MessageBox::Ok);
    QTestEventList keys;
    // The dot ends the second field with its 20 untouched and the 7 replaces the 30. Were the dot
    // dropped as belonging to the third digit, the 7 would land in the second field.
    keys.addKeyClicks(QStringLiteral(".7"));
    keys.simulate(nullptr);
    QCOMPARE(address->GetAddress(), (Address{192, 20, 7, 40}));
    QCOMPARE(QApplication::focusWidget(), &field(2));
    QCOMPARE(MessageBox::recordedTexts(), QStringList());
}

void IpAddressCtrlTest::isOneTabStop_data()
{
    QTest::addColumn<int>("startField");
    QTest::addColumn<QString>("tabbedTo");
    QTest::addColumn<QString>("backTabbedTo");
    for (int i = 0; i < 4; ++i) {
        QTest::newRow(qPrintable(QStringLiteral("from field %1").arg(i + 1)))
            << i << QStringLiteral("after") << QStringLiteral("before");
    }
}

// Tab leaves the address for the next control from whichever field the cursor is in, Shift+Tab
// for the one before it; coming back either way lands in the first field, its text chosen.
void IpAddressCtrlTest::isOneTabStop()
{
    QFETCH(int, startField);
    QFETCH(QString, tabbedTo);
    QFETCH(QString, backTabbedTo);
    address->SetAddress({192, 0, 2, 10});

    QTest::mouseClick(&field(startField), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), tabbedTo);
    // Coming back from behind must reach the first field, not the last. Qt treats Tab with Shift
    // like the Backtab key used further down, so both forms are covered.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), &field(0));
    QCOMPARE(field(0).selectedText(), QStringLiteral("192"));

    // Clicks the start field again, because the first half ended in field 0.
    QTest::mouseClick(&field(startField), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), backTabbedTo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &field(0));
}

// With one Tab stop, a screen reader still says of each field which address and which part of
// it that is.
void IpAddressCtrlTest::fieldsAreNamedForScreenReaders()
{
    for (int i = 0; i < 4; ++i) {
        // Qt keeps ownership of the interface, so it is not deleted here.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&field(i));
        QVERIFY(read != nullptr);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Gateway, part %1 of 4").arg(i + 1));
    }
}

// Supplies main with the application object the widgets need. The include below brings in the moc
// code for the Q_OBJECT class defined in this source.
QTEST_MAIN(IpAddressCtrlTest)
#include "IpAddressCtrlTest.moc"
