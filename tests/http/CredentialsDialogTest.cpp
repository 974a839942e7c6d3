/*
 * Drives a real CredentialsDialog through its blocking Ask call and checks what it shows, what it
 * returns and what it leaves behind. Because Ask returns only once the prompt is answered, each
 * test passes AskAs a lambda that plays the user: it runs inside the dialog's event loop, reads or
 * fills the widgets while they are on screen, and ends by pressing Ok or Cancel. What the lambda
 * sees is copied into locals and compared after Ask has returned. Widgets are found by object
 * name, so renaming one in the dialog breaks these tests.
 */
#include "CredentialsDialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>
#include <functional>

namespace {

// The dialog must hold a QLabel of this object name at some depth, as the pointer found is
// dereferenced directly.
QLabel& Label(CredentialsDialog& dialog, const QString& name)
{
    return *dialog.findChild<QLabel*>(name);
}

QLineEdit& Edit(CredentialsDialog& dialog, const QString& name)
{
    return *dialog.findChild<QLineEdit*>(name);
}

// Asks for credentials while `user` acts from inside the dialog's own event loop once it shows.
std::optional<Credentials> AskAs(CredentialsDialog& dialog, const std::string& host,
                                 const std::string& realm, const std::function<void()>& user,
                                 bool refused = false)
{
    // Started before Ask because Ask blocks; its ticks arrive once the dialog's event loop runs.
    // The lambda may capture by reference since the timer is destroyed on return, after Ask has
    // ended.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        if (dialog.isVisible()) {
            // Stopped before the user acts, so that a tick delivered while events are processed
            // inside `user` cannot run it a second time.
            timer.stop();
            user();
        }
    });
    timer.start(10);
    return dialog.Ask(host, realm, refused);
}

void Press(CredentialsDialog& dialog, QDialogButtonBox::StandardButton button)
{
    // click() runs the connected slots before it returns, so the dialog has already taken the
    // answer when this call ends.
    dialog.findChild<QDialogButtonBox*>(u"buttonBox"_qs)->button(button)->click();
}

} // namespace

// QtTest pairs a slot with the one of the same name ending in _data: that one fills the table,
// then the test runs once per row.
class CredentialsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void askShowsTheDialogAndHandsBackWhatWasTyped_data();
    void askShowsTheDialogAndHandsBackWhatWasTyped();
    void hostAndRealmShowAsPlainTextCutWhenLong_data();
    void hostAndRealmShowAsPlainTextCutWhenLong();
    void nothingOfThePasswordStaysInTheEdit();
    void charactersWithoutALatin1ByteAreRefused_data();
    void charactersWithoutALatin1ByteAreRefused();
    void refusalIsToldOnlyAfterARefusal();
    void promptStandsOverTheWindowThatAsks();
};

void CredentialsDialogTest::askShowsTheDialogAndHandsBackWhatWasTyped_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typedUser");
    QTest::addColumn<QString>("typedPassword");

    QTest::newRow("typedAndAccepted") << true << u"admin"_qs << u"pa55 word"_qs;
    // Accepting empty edits is still an answer: the optional must hold two empty strings, not be
    // empty as after Cancel.
    QTest::newRow("emptyAndAccepted") << true << QString() << QString();
    QTest::newRow("cancelled") << false << u"admin"_qs << u"pa55 word"_qs;
    // Tells Latin-1 from UTF-8: U+00FC must come back as the single byte FC, where UTF-8 would
    // give C3 BC.
    QTest::newRow("eightBitTypedAndAccepted") << true << u"J\u00fcrgen"_qs << u"p\u00e455"_qs;
}

void CredentialsDialogTest::askShowsTheDialogAndHandsBackWhatWasTyped()
{
    QFETCH(bool, accept);
    QFETCH(QString, typedUser);
    QFETCH(QString, typedPassword);
    CredentialsDialog dialog;
    QString shownHost;
    QString shownRealm;
    // Starts as the opposite of the expected mode, so the check below fails unless the mode was
    // really read from the edit.
    QLineEdit::EchoMode passwordEcho = QLineEdit::Normal;

    const std::optional<Credentials> answer = AskAs(dialog, "192.0.2.7", "ipcam", [&] {
        shownHost = Label(dialog, u"hostLabel"_qs).text();
        shownRealm = Label(dialog, u"realmLabel"_qs).text();
        passwordEcho = Edit(dialog, u"passwordEdit"_qs).echoMode();
        // Inserted as the edits insert what is typed: QTest cannot type beyond ASCII.
        Edit(dialog, u"userEdit"_qs).insert(typedUser);
        Edit(dialog, u"passwordEdit"_qs).insert(typedPassword);
        Press(dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });

    QCOMPARE(shownHost, u"192.0.2.7"_qs);
    QCOMPARE(shownRealm, u"ipcam"_qs);
    QCOMPARE(passwordEcho, QLineEdit::Password);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(answer.has_value(), accept);
    if (accept) {
        // One byte per character, as the device gets them.
        QCOMPARE(answer->user, typedUser.toLatin1().toStdString());
        QCOMPARE(answer->password, typedPassword.toLatin1().toStdString());
    }
    // Nothing of the password stays in the dialog.
    QVERIFY(Edit(dialog, u"passwordEdit"_qs).text().isEmpty());
}

void CredentialsDialogTest::hostAndRealmShowAsPlainTextCutWhenLong_data()
{
    QTest::addColumn<QByteArray>("realm");
    // Empty means the realm is expected to be cut, and the test then checks the shape of the cut
    // instead of an exact text.
    QTest::addColumn<QString>("shown");

    QTest::newRow("markup") << QByteArray("<h1>Pay here</h1>") << u"<h1>Pay here</h1>"_qs;
    QTest::newRow("entity") << QByteArray("a &amp; b") << u"a &amp; b"_qs;
    // The literal is split because a hex escape takes in all hex digits that follow it, and the
    // "c" of "che" is one.
    QTest::newRow("eightBit") << QByteArray("K\xfc"
                                            "che")
                              << u"K\u00fcche"_qs;
    QTest::newRow("long") << QByteArray(300, 'r') << QString();
}

void CredentialsDialogTest::hostAndRealmShowAsPlainTextCutWhenLong()
{
    QFETCH(QByteArray, realm);
    QFETCH(QString, shown);
    CredentialsDialog dialog;
    const std::string longHost(250, 'h');
    QString shownRealm;
    QString shownHost;
    int realmWidth = 0;
    int hostWidth = 0;
    int dialogWidth = 0;
    Qt::TextFormat realmFormat = Qt::AutoText;
    Qt::TextFormat hostFormat = Qt::AutoText;
    AskAs(dialog, longHost, realm.toStdString(), [&] {
        QLabel& realmLabel = Label(dialog, u"realmLabel"_qs);
        QLabel& hostLabel = Label(dialog, u"hostLabel"_qs);
        realmFormat = realmLabel.textFormat();
        hostFormat = hostLabel.textFormat();
        shownRealm = realmLabel.text();
        shownHost = hostLabel.text();
        // The size hint is the width the label asks for, which a long text would stretch even
        // where the layout gave it less.
        realmWidth = realmLabel.sizeHint().width();
        hostWidth = hostLabel.sizeHint().width();
        dialogWidth = dialog.width();
        Press(dialog, QDialogButtonBox::Cancel);
    });

    // text() returns the same string whether or not the label renders it as markup, so only the
    // format shows that tags appear literally.
    QCOMPARE(realmFormat, Qt::PlainText);
    QCOMPARE(hostFormat, Qt::PlainText);
    if (!shown.isEmpty()) {
        QCOMPARE(shownRealm, shown);
    } else {
        // Cut in the middle, keeping both ends.
        QVERIFY(shownRealm.size() < realm.size());
        QVERIFY(shownRealm.contains(QChar(u'\u2026')));
        // The realm is all "r", so an "r" at both ends means the ellipsis stands at neither.
        QVERIFY(shownRealm.startsWith(u'r') && shownRealm.endsWith(u'r'));
    }
    QVERIFY(shownHost.size() < int(longHost.size()));
    QVERIFY(shownHost.contains(QChar(u'\u2026')));
    // The prompt stays a prompt, however long the device's texts.
    const int averageChar = QFontMetrics(dialog.font()).averageCharWidth();
    // Limits are counted in average characters to hold for whatever font is in use: at 7 pixels
    // each, a label may ask for 420 and the dialog may take 700.
    QVERIFY2(realmWidth <= 60 * averageChar, qPrintable(QString::number(realmWidth)));
    QVERIFY2(hostWidth <= 60 * averageChar, qPrintable(QString::number(hostWidth)));
    QVERIFY2(dialogWidth <= 100 * averageChar, qPrintable(QString::number(dialogWidth)));
}

void CredentialsDialogTest::nothingOfThePasswordStaysInTheEdit()
{
    CredentialsDialog dialog;
    AskAs(dialog, "192.0.2.7", "ipcam", [&] {
        QLineEdit& password = Edit(dialog, u"passwordEdit"_qs);
        QTest::keyClicks(&password, u"s3cret"_qs);
        // A second, shorter password typed over the first.
        password.selectAll();
        // Typing over a selection replaces it, and a line edit keeps replaced text for undo, so
        // the history could hold "s3cret" as well as "pw".
        QTest::keyClicks(&password, u"pw"_qs);
        Press(dialog, QDialogButtonBox::Ok);
    });

    QLineEdit& password = Edit(dialog, u"passwordEdit"_qs);
    QVERIFY(password.text().isEmpty());
    // Shown plainly, the edit would give back through undo whatever its history still holds.
    password.setEchoMode(QLineEdit::Normal);
    QVERIFY(!password.isUndoAvailable());
    password.undo();
    QVERIFY(password.text().isEmpty());
    // Checked after undo(), because a step that had been undone would now be waiting here.
    QVERIFY(!password.isRedoAvailable());
}

// Both ways in are covered for both edits, since a filter on key presses alone would let pasted
// text through.
void CredentialsDialogTest::charactersWithoutALatin1ByteAreRefused_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("pasted");

    QTest::newRow("typedUserName") << u"userEdit"_qs << false;
    QTest::newRow("typedPassword") << u"passwordEdit"_qs << false;
    QTest::newRow("pastedUserName") << u"userEdit"_qs << true;
    QTest::newRow("pastedPassword") << u"passwordEdit"_qs << true;
}

// A character with no single byte could not reach the device as typed: the edit refuses it, as
// every other edit of the application does, instead of sending "?" in its place.
void CredentialsDialogTest::charactersWithoutALatin1ByteAreRefused()
{
    QFETCH(QString, edit);
    QFETCH(bool, pasted);
    CredentialsDialog dialog;
    QString shown;
    const std::optional<Credentials> answer = AskAs(dialog, "192.0.2.7", "ipcam", [&] {
        QLineEdit& typedInto = Edit(dialog, edit);
        QTest::keyClicks(&typedInto, u"ab"_qs);
        if (pasted) {
            // U+20AC, the euro sign, lies outside Latin-1, which ends at U+00FF.
            QGuiApplication::clipboard()->setText(u"\u20ac"_qs);
            QTest::keyClick(&typedInto, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::sendKeyEvent(QTest::Click, &typedInto, Qt::Key(0x20ac), u"\u20ac"_qs,
                                Qt::NoModifier);
        }
        // Typed after the refused character to show that only that one is dropped: "ab", then
        // nothing, then "c" leaves "abc".
        QTest::keyClicks(&typedInto, u"c"_qs);
        shown = typedInto.text();
        Press(dialog, QDialogButtonBox::Ok);
    });

    QCOMPARE(shown, u"abc"_qs);
    QVERIFY(answer.has_value());
    QCOMPARE(edit == u"userEdit"_qs ? answer->user : answer->password, std::string("abc"));
}

void CredentialsDialogTest::refusalIsToldOnlyAfterARefusal()
{
    CredentialsDialog dialog;
    QList<bool> told;
    QString text;
    // One dialog serves all three prompts; the last pass shows that the notice goes away again
    // after a refusal.
    for (const bool refused : {false, true, false}) {
        AskAs(
            dialog, "192.0.2.7", "ipcam",
            [&] {
                const QLabel& notice = Label(dialog, u"refusedLabel"_qs);
                // isVisible() is true only while the dialog itself is shown too, so it has to be
                // read before the button is pressed.
                told << notice.isVisible();
                // Overwritten on each pass, so the text compared below comes from the last prompt,
                // where the label is hidden but still has its wording.
                text = notice.text();
                Press(dialog, QDialogButtonBox::Cancel);
            },
            refused);
    }
    QCOMPARE(told, (QList<bool>{false, true, false}));
    QCOMPARE(text, u"The camera did not accept this user name and password."_qs);
}

// The prompt, which has no parent, is transient for the active window whose command asks.
void CredentialsDialogTest::promptStandsOverTheWindowThatAsks()
{
    CredentialsDialog dialog;
    QList<const QWindow*> over;
    QList<const QWindow*> askers;
    for (int i = 0; i < 2; ++i) {
        // A new window each time round, while the dialog stays the same: the second pass fails if
        // the dialog keeps the first asker as its transient parent.
        QWidget asking;
        asking.show();
        // Ask must not start earlier, as the prompt goes by which window is active at that time.
        QVERIFY(QTest::qWaitForWindowActive(&asking));
        askers << asking.windowHandle();
        AskAs(dialog, "192.0.2.7", "ipcam", [&] {
            over << dialog.windowHandle()->transientParent();
            Press(dialog, QDialogButtonBox::Cancel);
        });
    }
    QCOMPARE(over, askers);
}

// Supplies a main that creates the QApplication the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CredentialsDialogTest)
#include "CredentialsDialogTest.moc"
