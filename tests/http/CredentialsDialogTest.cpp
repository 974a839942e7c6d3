#include "CredentialsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <thread>

class CredentialsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void askedFromTheRequestThreadShowsTheDialogOnTheGuiThread_data();
    void askedFromTheRequestThreadShowsTheDialogOnTheGuiThread();
};

void CredentialsDialogTest::askedFromTheRequestThreadShowsTheDialogOnTheGuiThread_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typedUser");
    QTest::addColumn<QString>("typedPassword");

    QTest::newRow("typedAndAccepted") << true << u"admin"_qs << u"pa55 word"_qs;
    QTest::newRow("emptyAndAccepted") << true << QString() << QString();
    QTest::newRow("cancelled") << false << u"admin"_qs << u"pa55 word"_qs;
}

void CredentialsDialogTest::askedFromTheRequestThreadShowsTheDialogOnTheGuiThread()
{
    QFETCH(bool, accept);
    QFETCH(QString, typedUser);
    QFETCH(QString, typedPassword);
    CredentialsDialog dialog;
    std::optional<Credentials> answer{Credentials{"untouched", "untouched"}};
    std::atomic<bool> returned{false};
    std::thread request([&] {
        answer = dialog.Ask("192.0.2.7", "ipcam");
        returned = true;
    });

    // The user, acting from inside the dialog's own event loop once it shows.
    QString shownHost;
    QString shownRealm;
    QLineEdit::EchoMode passwordEcho = QLineEdit::Normal;
    QTimer user;
    connect(&user, &QTimer::timeout, &dialog, [&] {
        if (!dialog.isVisible()) {
            return;
        }
        user.stop();
        shownHost = dialog.findChild<QLabel*>(u"hostLabel"_qs)->text();
        shownRealm = dialog.findChild<QLabel*>(u"realmLabel"_qs)->text();
        auto* passwordEdit = dialog.findChild<QLineEdit*>(u"passwordEdit"_qs);
        passwordEcho = passwordEdit->echoMode();
        dialog.findChild<QLineEdit*>(u"userEdit"_qs)->setText(typedUser);
        passwordEdit->setText(typedPassword);
        auto* buttons = dialog.findChild<QDialogButtonBox*>(u"buttonBox"_qs);
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    user.start(10);
    QTRY_VERIFY_WITH_TIMEOUT(returned, 10000);
    request.join();

    QCOMPARE(shownHost, u"192.0.2.7"_qs);
    QCOMPARE(shownRealm, u"ipcam"_qs);
    QCOMPARE(passwordEcho, QLineEdit::Password);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(answer.has_value(), accept);
    if (accept) {
        QCOMPARE(QString::fromStdString(answer->user), typedUser);
        QCOMPARE(QString::fromStdString(answer->password), typedPassword);
    }
    // Nothing of the password stays in the dialog.
    QVERIFY(dialog.findChild<QLineEdit*>(u"passwordEdit"_qs)->text().isEmpty());
}

QTEST_MAIN(CredentialsDialogTest)
#include "CredentialsDialogTest.moc"
