/*
 * Drives the Advanced Configuration dialog as a user would and checks the HTTP requests it sends,
 * the message boxes it shows and the values it keeps. Each test registers a callback with
 * WhenModal and then calls exec(), which blocks until the callback has closed the dialog with
 * Cancel or OK. The callback works on the real controls and copies what it sees into locals, which
 * are compared after exec() returns. Requests are read back from a scripted server or from the
 * camera simulator. Answers for message boxes are queued before the boxes appear, one for each box
 * and in the order of the boxes.
 */
#include "AdvanceCfg.h"

#include "CamsimPeer.h"
#include "Controls.h"
#include "MessageBox.h"
#include "ModalDriver.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Qt draws a doubled ampersand in a button text as a single one, but text() returns it still
// doubled, so the expected string has to carry both.
const QString kDialNow = QStringLiteral("Save && Dial Now");
const QString kDisconnect = QStringLiteral("Disconnect");
// The second line of a box for a command the device answered with 404; %1 is the camera.
const QString kNotFoundLine = QStringLiteral("\nThe camera at %1 answered with HTTP status 404.");
// Texts are compared exactly, so the line break and the trailing spaces are part of what is
// expected, here and in the outcome messages below.
const QString kRebootQuestion =
    QStringLiteral("The change will be effected after reboot!\nDo you want reboot now?      ");

// The PPPoE block of a dialog whose only non-empty PPPoE value is the user name "alice".
const std::string kAliceBlock = "User=alice&Pass=&Mail=false&MailServer=&Sender=&Receiver="
                                "&MailUser=&MailPassWord=&Subject=&ConnectOnBoot=false";

QPushButton& Button(QWidget& dialog, const char* name)
{
    return ControlOf<QPushButton>(dialog, name);
}

QLineEdit& Edit(QWidget& dialog, const char* name)
{
    return ControlOf<QLineEdit>(dialog, name);
}

// The message as shown for the device at `baseUrl`.
QString ShownFor(QString message, const std::string& baseUrl)
{
    return message.replace(QStringLiteral("%1"),
                           QString::fromStdString(baseUrl).remove(QStringLiteral("http://")));
}

} // namespace

// Qt Test pairs a test with its rows by name: a slot with the suffix _data fills the table, and
// the slot without it runs once for each row. Rename both together, or QFETCH no longer finds its
// columns.
class AdvanceCfgTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and again before each data row. The recorded boxes are
    // static state of MessageBox, so without the reset the boxes of one row would be counted in
    // the next.
    void init() { MessageBox::clearRecorded(); }

    void openingSetsTitleAndFocusesOk_data();
    void openingSetsTitleAndFocusesOk();
    void editsAreLimited_data();
    void editsAreLimited();
    void dialNowConnectsThenDisconnects();
    void failedDialCommandKeepsButtonText_data();
    void failedDialCommandKeepsButtonText();
    void savePppoeReportsOutcome_data();
    void savePppoeReportsOutcome();
    void mailPasswordIsReadOnlyUntilTickedAndAlwaysSent();
    void okAsksAboutRebootThenSendsSetupAndCloses_data();
    void okAsksAboutRebootThenSendsSetupAndCloses();
    void membersAreKeptBetweenOpenings();
    void valuesFollowTheirCameraByMacAddress();
    void closingWhileACommandRunsStopsTheWait();
    void everyControlTakesMouseClicks_data();
    void everyControlTakesMouseClicks();
    void commandsReachTheSimulator_data();
    void commandsReachTheSimulator();
};

// The title is the base URL, then the camera name in parentheses after a space if there is one,
// then a fixed ending. The space belongs to the name part, so a name without a base URL gives a
// title that starts with a space, as in " (Porch)--Advanced Configuration...".
void AdvanceCfgTest::openingSetsTitleAndFocusesOk_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("cameraName");
    QTest::addColumn<QString>("title");
    QTest::newRow("both empty") << QString() << QString()
                                << QStringLiteral("--Advanced Configuration...");
    QTest::newRow("no camera name")
        << QStringLiteral("http://192.0.2.7") << QString()
        << QStringLiteral("http://192.0.2.7--Advanced Configuration...");
    QTest::newRow("base url and camera name")
        << QStringLiteral("http://192.0.2.7:8080") << QStringLiteral("Porch")
        << QStringLiteral("http://192.0.2.7:8080 (Porch)--Advanced Configuration...");
    QTest::newRow("camera name only") << QString() << QStringLiteral("Porch")
                                      << QStringLiteral(" (Porch)--Advanced Configuration...");
}

void AdvanceCfgTest::openingSetsTitleAndFocusesOk()
{
    QFETCH(QString, baseUrl);
    QFETCH(QString, cameraName);
    QFETCH(QString, title);
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = baseUrl.toStdString();
    cfg.cameraName = cameraName.toStdString();
    QString shown;
    QWidget* focused = nullptr;
    // Has to be registered before exec(), which does not return while the dialog is open. The
    // callback only collects values: a failing QCOMPARE returns from the function it stands in, so
    // inside the lambda it would skip PressCancel and leave the dialog open.
    WhenModal(cfg, [&] {
        shown = cfg.windowTitle();
        focused = cfg.focusWidget();
        PressCancel(cfg);
    });
    cfg.exec();
    QCOMPARE(shown, title);
    // The controls belong to the dialog object and outlive its closing, so the pointer taken while
    // it was open can still be compared here.
    QCOMPARE(focused, &Button(cfg, "okButton"));
}

// Each row names an edit by its object name and gives the number of characters it accepts. The row
// titles only label the output of a failing run.
void AdvanceCfgTest::editsAreLimited_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("limit");
    QTest::newRow("DNS1") << QStringLiteral("dns0Edit") << 30;
    QTest::newRow("DNS2") << QStringLiteral("dns1Edit") << 30;
    QTest::newRow("DNS3") << QStringLiteral("dns2Edit") << 30;
    QTest::newRow("User Name") << QStringLiteral("pppoeUserEdit") << 30;
    QTest::newRow("Password") << QStringLiteral("pppoePasswordEdit") << 50;
    QTest::newRow("Mail Server") << QStringLiteral("mailServerEdit") << 30;
    QTest::newRow("Username on mail server") << QStringLiteral("mailUserEdit") << 30;
    QTest::newRow("mail Password") << QStringLiteral("mailPasswordEdit") << 50;
    QTest::newRow("Sender e-mail") << QStringLiteral("senderEdit") << 30;
    QTest::newRow("Receiver e-mail") << QStringLiteral("receiverEdit") << 100;
    QTest::newRow("Subject") << QStringLiteral("subjectEdit") << 50;
}

void AdvanceCfgTest::editsAreLimited()
{
    QFETCH(QString, edit);
    QFETCH(int, limit);
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    // The mail password edit is read-only while this is 0. Without it the row for that edit would
    // type into a locked control and read back 0 characters where 50 are expected.
    cfg.mailPasswordOn = 1;
    QString typed;
    WhenModal(cfg, [&] {
        QLineEdit& control = Edit(cfg, edit.toLatin1().constData());
        // Types five characters more than allowed, through key events, because the limit has to
        // hold for a typing user. With a limit of 30, 35 are typed and 30 must remain; an edit
        // without a limit would show 35, one with a smaller limit fewer than 30.
        QTest::keyClicks(&control, QString(limit + 5, QLatin1Char('x')));
        typed = control.text();
        PressCancel(cfg);
    });
    cfg.exec();
    QCOMPARE(typed.size(), limit);
}

// The button changes its meaning with its text: the first click sends Connect with the whole PPPoE
// block and turns the text to "Disconnect", the second sends Disconnect without any account values
// and turns it back. No message box answer is queued, since neither command shows a box when it
// succeeds.
void AdvanceCfgTest::dialNowConnectsThenDisconnects()
{
    ScriptedHttpServer device;
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    // Set on the member before the dialog opens, so this also checks that opening carries the
    // members into the controls and that Connect sends them from there.
    cfg.pppoeUser = "alice";
    QStringList texts;
    WhenModal(cfg, [&] {
        QPushButton& dial = Button(cfg, "dialNowButton");
        texts << dial.text();
        dial.click();
        texts << dial.text();
        dial.click();
        texts << dial.text();
        PressCancel(cfg);
    });
    cfg.exec();
    QCOMPARE(texts, QStringList({kDialNow, kDisconnect, kDialNow}));
    QCOMPARE(device.Targets(), std::vector<std::string>({"/PPPoE.cgi?Action=Connect&" + kAliceBlock,
                                                         "/PPPoE.cgi?Action=Disconnect"}));
    QVERIFY(MessageBox::recordedTexts().isEmpty());
}

// A failed command leaves the button as it was, so the next click repeats the same action. If the
// Connect of click 0 fails, the three clicks send Connect, Connect, Disconnect; if the Disconnect
// of click 1 fails, they send Connect, Disconnect, Disconnect. Both rows end with the button back
// at its first text.
void AdvanceCfgTest::failedDialCommandKeepsButtonText_data()
{
    QTest::addColumn<int>("failingClick");
    QTest::addColumn<QStringList>("textsAfterClicks");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("message");
    QTest::newRow("Connect fails") << 0 << QStringList({kDialNow, kDisconnect, kDialNow})
                                   << QStringList({"Connect", "Connect", "Disconnect"})
                                   << QStringLiteral("Save && Dial Error!      ") + kNotFoundLine;
    QTest::newRow("Disconnect fails") << 1 << QStringList({kDisconnect, kDisconnect, kDialNow})
                                      << QStringList({"Connect", "Disconnect", "Disconnect"})
                                      << QStringLiteral("Disconnect Error!      ") + kNotFoundLine;
}

void AdvanceCfgTest::failedDialCommandKeepsButtonText()
{
    QFETCH(int, failingClick);
    QFETCH(QStringList, textsAfterClicks);
    QFETCH(QStringList, actions);
    QFETCH(QString, message);
    ScriptedHttpServer device;
    // Replies queued for one path are used in order, one for each request. The default replies put
    // in front count as success and move the 404 to the click with the zero-based index
    // failingClick.
    for (int click = 0; click < failingClick; ++click) {
        device.Script("/PPPoE.cgi", {});
    }
    device.Script("/PPPoE.cgi", {DeclaredReply("", 404)});
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    QStringList texts;
    WhenModal(cfg, [&] {
        QPushButton& dial = Button(cfg, "dialNowButton");
        for (int click = 0; click < 3; ++click) {
            dial.click();
            texts << dial.text();
        }
        PressCancel(cfg);
    });
    // One answer is enough, because one of the three clicks fails and the others show no box.
    MessageBox::setNextAnswer(MessageBox::Ok);
    cfg.exec();
    QCOMPARE(texts, textsAfterClicks);
    QStringList sent;
    for (const std::string& target : device.Targets()) {
        const QString text = QString::fromStdString(target);
        // Cuts the action out of the target: the part between the first and the second '=' of
        // "/PPPoE.cgi?Action=Connect&User=..." is "Connect&User", and what stands before its '&'
        // is "Connect". Disconnect has nothing after it and comes out whole.
        sent << text.section(QLatin1Char('='), 1, 1).section(QLatin1Char('&'), 0, 0);
    }
    QCOMPARE(sent, actions);
    QCOMPARE(MessageBox::recordedTexts(), QStringList({ShownFor(message, device.BaseUrl())}));
}

void AdvanceCfgTest::savePppoeReportsOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("device accepts") << 200 << QStringLiteral("Save dial setting Success!      ");
    QTest::newRow("device answers 404")
        << 404 << QStringLiteral("Save dial setting Error!      ") + kNotFoundLine;
}

// Saving reports success as well as failure in a box, unlike the dial button, which stays silent
// on success. The same request must have gone out in both rows; only the reply of the device
// differs.
void AdvanceCfgTest::savePppoeReportsOutcome()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    ScriptedHttpServer device;
    device.Script("/PPPoE.cgi", {DeclaredReply("OK\n", status)});
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    WhenModal(cfg, [&] {
        // The user name is typed and not set on the member, so the request can contain it only if
        // the save handler takes the current contents of the controls.
        QTest::keyClicks(&Edit(cfg, "pppoeUserEdit"), QStringLiteral("alice"));
        Button(cfg, "savePppoeButton").click();
        PressCancel(cfg);
    });
    MessageBox::setNextAnswer(MessageBox::Ok);
    cfg.exec();
    QCOMPARE(device.Targets(), std::vector<std::string>({"/PPPoE.cgi?Action=Set&" + kAliceBlock}));
    QCOMPARE(MessageBox::recordedTexts(), QStringList({ShownFor(message, device.BaseUrl())}));
}

// The check box next to the mail password decides whether the edit can be changed, not whether its
// value is sent: the first save sends "hunter2" from the locked edit. Once ticked, the request
// also carries CheckFlag=CHECK, placed between Subject and ConnectOnBoot.
void AdvanceCfgTest::mailPasswordIsReadOnlyUntilTickedAndAlwaysSent()
{
    ScriptedHttpServer device;
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    cfg.mailPassword = "hunter2";
    // Both flags start with the value the test does not accept, so a callback that never ran would
    // fail the checks below.
    bool readOnlyAtOpening = false;
    bool readOnlyAfterTicking = true;
    WhenModal(cfg, [&] {
        QLineEdit& password = Edit(cfg, "mailPasswordEdit");
        readOnlyAtOpening = password.isReadOnly();
        Button(cfg, "savePppoeButton").click();
        ControlOf<QCheckBox>(cfg, "mailPasswordCheck").click();
        readOnlyAfterTicking = password.isReadOnly();
        // Puts the cursor behind the last character and drops any selection, so the typed "x" is
        // appended and gives "hunter2x". Typed elsewhere or over a selection, it would give
        // another password than the expected one.
        password.end(false);
        QTest::keyClicks(&password, QStringLiteral("x"));
        Button(cfg, "savePppoeButton").click();
        PressCancel(cfg);
    });
    MessageBox::setNextAnswer(MessageBox::Ok);
    MessageBox::setNextAnswer(MessageBox::Ok);
    cfg.exec();
    QVERIFY(readOnlyAtOpening);
    QVERIFY(!readOnlyAfterTicking);
    const std::string set = "/PPPoE.cgi?Action=Set&User=&Pass=&Mail=false&MailServer=&Sender="
                            "&Receiver=&MailUser=";
    QCOMPARE(device.Targets(),
             std::vector<std::string>(
                 {set + "&MailPassWord=hunter2&Subject=&ConnectOnBoot=false",
                  set + "&MailPassWord=hunter2x&Subject=&CheckFlag=CHECK&ConnectOnBoot=false"}));
}

// OK sends one request that joins several commands, and their order is fixed: the network setup,
// then the reboot if the user agreed to it, then the PPPoE block. Cancel in the reboot question
// leaves out just the middle part; the settings are still sent. The answer is stored as an int and
// cast back to the enum in the test.
void AdvanceCfgTest::okAsksAboutRebootThenSendsSetupAndCloses_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // The value "dhcp" comes from the box the test ticks. With the box left alone the same
    // parameter reads "manually", as the simulator test below expects.
    const QString setIp = QStringLiteral("/Cmd.cgi?Cmd=SetIP.cgi&Interface=eth1&Enable=true&IPWay="
                                         "dhcp&DNS0=198.51.100.53&DNS1=&DNS2=");
    const QString pppoe =
        QStringLiteral("&Cmd=PPPoE.cgi&Action=Set&") + QString::fromStdString(kAliceBlock);
    QTest::newRow("reboot now") << false << int(MessageBox::Ok) << 200
                                << setIp + QStringLiteral("&Cmd=Reboot.cgi&RebootNow=1") + pppoe
                                << QStringLiteral("Save setting Success!      ");
    QTest::newRow("reboot later") << false << int(MessageBox::Cancel) << 200 << setIp + pppoe
                                  << QStringLiteral("Save setting Success!      ");
    QTest::newRow("Enter in an edit, reboot later")
        << true << int(MessageBox::Cancel) << 200 << setIp + pppoe
        << QStringLiteral("Save setting Success!      ");
    QTest::newRow("device answers 404")
        << false << int(MessageBox::Cancel) << 404 << setIp + pppoe
        << QStringLiteral("Save setting Error!      ") + kNotFoundLine;
}

// Nothing presses Cancel here: OK has to close the dialog by itself, otherwise exec() would not
// return. It does so with Accepted in the row with the 404 too, so a failed save is reported but
// does not keep the dialog open.
void AdvanceCfgTest::okAsksAboutRebootThenSendsSetupAndCloses()
{
    QFETCH(bool, byEnter);
    QFETCH(int, answer);
    QFETCH(int, status);
    QFETCH(QString, target);
    QFETCH(QString, message);
    ScriptedHttpServer device;
    device.Script("/Cmd.cgi", {DeclaredReply("OK\n", status)});
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    WhenModal(cfg, [&] {
        ControlOf<QCheckBox>(cfg, "dhcpCheck").click();
        QTest::keyClicks(&Edit(cfg, "dns0Edit"), QStringLiteral("198.51.100.53"));
        QLineEdit& user = Edit(cfg, "pppoeUserEdit");
        QTest::keyClicks(&user, QStringLiteral("alice"));
        if (byEnter) {
            // Return is pressed in an edit and not on the button, to check that the key triggers
            // the same handler as a click on OK.
            user.setFocus();
            QTest::keyClick(&user, Qt::Key_Return);
        } else {
            Button(cfg, "okButton").click();
        }
    });
    // The order matters: the first answer goes to the reboot question, the second to the box that
    // reports the outcome after the request.
    MessageBox::setNextAnswer(MessageBox::Answer(answer));
    MessageBox::setNextAnswer(MessageBox::Ok);
    QCOMPARE(cfg.exec(), int(QDialog::Accepted));
    QCOMPARE(device.Targets(), std::vector<std::string>({target.toStdString()}));
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({kRebootQuestion, ShownFor(message, device.BaseUrl())}));
    // value(0) yields an empty string for an empty list, so a missing box makes the comparison
    // fail and does not index past the end.
    QCOMPARE(MessageBox::recordedCaptions().value(0), QStringLiteral("Choice"));
    QCOMPARE(cfg.dns0, std::string("198.51.100.53"));
}

// The dialog object is opened twice. Handlers copy the controls into the members, and the next
// opening fills the controls from them, so what was typed before the dial click survives Cancel.
// The dial text is not kept: the first opening ends with "Disconnect" on the button, the second
// starts with "Save && Dial Now" again.
void AdvanceCfgTest::membersAreKeptBetweenOpenings()
{
    ScriptedHttpServer device;
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    WhenModal(cfg, [&] {
        QTest::keyClicks(&Edit(cfg, "dns0Edit"), QStringLiteral("198.51.100.53"));
        ControlOf<QCheckBox>(cfg, "sendMailCheck").click();
        // This click is what moves the typed address and the ticked box into the members. No
        // message box answer is needed, because a successful Connect shows none.
        Button(cfg, "dialNowButton").click();
        // Typed after the last handler took the values: Cancel drops it.
        QTest::keyClicks(&Edit(cfg, "dns1Edit"), QStringLiteral("203.0.113.1"));
        PressCancel(cfg);
    });
    QCOMPARE(cfg.exec(), int(QDialog::Rejected));
    QCOMPARE(cfg.dns0, std::string("198.51.100.53"));
    QCOMPARE(cfg.sendMail, 1);
    QVERIFY(cfg.dns1.empty());

    QString dns0;
    QString dns1;
    bool sendMail = false;
    QString dialText;
    WhenModal(cfg, [&] {
        dns0 = Edit(cfg, "dns0Edit").text();
        dns1 = Edit(cfg, "dns1Edit").text();
        sendMail = ControlOf<QCheckBox>(cfg, "sendMailCheck").isChecked();
        dialText = Button(cfg, "dialNowButton").text();
        PressCancel(cfg);
    });
    cfg.exec();
    QCOMPARE(dns0, QStringLiteral("198.51.100.53"));
    // A null and an empty QString compare equal, so this alone would also pass if the callback had
    // not run; the checks of dns0 and sendMail rule that out.
    QCOMPARE(dns1, QString());
    QVERIFY(sendMail);
    QCOMPARE(dialText, kDialNow);
}

// A camera that moved to another address keeps what was typed for it; another camera, chosen
// in between, starts from the defaults.
void AdvanceCfgTest::valuesFollowTheirCameraByMacAddress()
{
    ScriptedHttpServer before;
    ScriptedHttpServer other;
    ScriptedHttpServer after;
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    // One round with a camera: choose it, open the dialog, type, save, cancel. The camera has to
    // be chosen before the dialog opens, since the opening fills the edits with the values that
    // belong to it. An empty user name types nothing and so sends whatever the edit already shows.
    const auto savePppoe = [&](const std::string& mac, const ScriptedHttpServer& device,
                               const QString& user) {
        cfg.SelectCamera(mac, device.BaseUrl());
        WhenModal(cfg, [&] {
            QTest::keyClicks(&Edit(cfg, "pppoeUserEdit"), user);
            Button(cfg, "savePppoeButton").click();
            PressCancel(cfg);
        });
        MessageBox::setNextAnswer(MessageBox::Ok);
        cfg.exec();
    };
    // The third round types nothing, yet has to send "alice" to a server at another address,
    // because the MAC address is the same as in the first. The second round, with another MAC
    // address, must not see that name.
    savePppoe("00:11:22:33:44:55", before, QStringLiteral("alice"));
    savePppoe("00:11:22:33:44:66", other, QString());
    savePppoe("00:11:22:33:44:55", after, QString());

    const std::vector<std::string> alice{"/PPPoE.cgi?Action=Set&" + kAliceBlock};
    QCOMPARE(before.Targets(), alice);
    QCOMPARE(other.Targets(),
             std::vector<std::string>({"/PPPoE.cgi?Action=Set&User=&Pass=&Mail=false&MailServer="
                                       "&Sender=&Receiver=&MailUser=&MailPassWord=&Subject="
                                       "&ConnectOnBoot=false"}));
    QCOMPARE(after.Targets(), alice);
    QCOMPARE(cfg.baseUrl, after.BaseUrl());
}

// The close box while a command waits stops the wait, as the watchdog does at its end: the
// window stays open and says that the camera may still apply what was sent.
void AdvanceCfgTest::closingWhileACommandRunsStopsTheWait()
{
    ScriptedHttpServer device;
    // The last value of the reply holds it back until Release() is called, which keeps the save
    // command waiting long enough to be interrupted.
    device.Script("/PPPoE.cgi",
                  {DeclaredReply("OK\n"), ScriptedHttpServer::Reply::Ending::Close, true});
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    bool openAfterClose = false;
    bool openAfterCommand = false;
    WhenModal(cfg, [&] {
        // Runs while the command waits for the device.
        QTimer::singleShot(0, &cfg, [&] {
            cfg.close();
            // Read directly after close(), which must have stopped the wait and not hidden the
            // window. The reply is released only after that, so the command cannot have ended
            // through an answer of the device.
            openAfterClose = cfg.isVisible();
            device.Release();
        });
        Button(cfg, "savePppoeButton").click();
        openAfterCommand = cfg.isVisible();
        PressCancel(cfg);
    });
    MessageBox::setNextAnswer(MessageBox::Ok);
    cfg.exec();
    QVERIFY(openAfterClose);
    QVERIFY(openAfterCommand);
    const QString camera =
        QString::fromStdString(device.BaseUrl()).remove(QStringLiteral("http://"));
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({QStringLiteral("Save dial setting Error!      \nThe camera at %1 had not "
                                         "answered when you stopped waiting; it may still apply "
                                         "what was sent.")
                              .arg(camera)}));
}

void AdvanceCfgTest::everyControlTakesMouseClicks_data()
{
    QTest::addColumn<bool>("ddns");
    QTest::newRow("Advanced Configuration") << false;
    QTest::newRow("DDNS Setting") << true;
}

// Looks for controls that lie under another widget and so never get the mouse. It asks the dialog
// which child is at the centre of each control, and collects names instead of a flag so that a
// failing run shows which controls are covered.
void AdvanceCfgTest::everyControlTakesMouseClicks()
{
    QFETCH(bool, ddns);
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    // The cast gives both branches the common type QDialog&. The DDNS dialog is opened directly
    // here and not through its button, so no device has to answer first.
    QDialog& dialog = ddns ? static_cast<QDialog&>(cfg.ddnsDialog) : cfg;
    QStringList covered;
    WhenModal(dialog, [&] {
        // Only direct children are taken, because geometry() is relative to the parent and
        // childAt() expects coordinates of the dialog. For a nested widget the two would not
        // match.
        const auto controls = dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* control : controls) {
            // Labels and other widgets that take no focus by mouse are skipped. The test is on the
            // bit, so StrongFocus, which includes ClickFocus, passes it and TabFocus alone does
            // not.
            if ((control->focusPolicy() & Qt::ClickFocus) == 0) {
                continue;
            }
            QWidget* hit = dialog.childAt(control->geometry().center());
            // childAt() returns the innermost widget, which may be a part of the control itself,
            // so a descendant counts as a hit. With no visible child at that point it returns
            // null, which is an ancestor or descendant of nothing, and the control is reported.
            if (hit != control && !control->isAncestorOf(hit)) {
                covered << control->objectName();
            }
        }
        PressCancel(dialog);
    });
    dialog.exec();
    QCOMPARE(covered, QStringList());
}

void AdvanceCfgTest::commandsReachTheSimulator_data()
{
    QTest::addColumn<QStringList>("authOptions");
    QTest::newRow("no authentication") << QStringList();
    QTest::newRow("Basic") << QStringList(
        {"--auth", "basic", "--auth-user", "admin", "--auth-password", "s3cret"});
    QTest::newRow("Digest") << QStringList(
        {"--auth", "digest", "--auth-user", "admin", "--auth-password", "s3cret"});
}

// Sends the four commands to the simulator, which parses them itself, so this checks the encoding
// from the receiving side. The clicks cause Set, Connect, Disconnect and the joined setup request,
// in that order, and the checks below rely on it.
void AdvanceCfgTest::commandsReachTheSimulator()
{
    QFETCH(QStringList, authOptions);
    CamsimPeer camera(authOptions);
    QVERIFY(!camera.BaseUrl().empty());
    ScriptedCredentialsPrompt prompt;
    // One pair for each of the four requests, so there are enough even if each of them asks anew.
    for (int request = 0; request < 4; ++request) {
        prompt.Queue(Credentials{"admin", "s3cret"});
    }
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = camera.BaseUrl();
    WhenModal(cfg, [&] {
        QTest::keyClicks(&Edit(cfg, "dns0Edit"), QStringLiteral("198.51.100.53"));
        QTest::keyClicks(&Edit(cfg, "pppoeUserEdit"), QStringLiteral("alice"));
        // A password that would add a reboot if it were inserted raw.
        QTest::keyClicks(&Edit(cfg, "pppoePasswordEdit"),
                         QStringLiteral("x&Cmd=Reboot.cgi&RebootNow=1"));
        Button(cfg, "savePppoeButton").click();
        Button(cfg, "dialNowButton").click();
        Button(cfg, "dialNowButton").click();
        Button(cfg, "okButton").click();
    });
    MessageBox::setNextAnswer(MessageBox::Ok);     // Save dial setting Success!
    MessageBox::setNextAnswer(MessageBox::Cancel); // no reboot
    MessageBox::setNextAnswer(MessageBox::Ok);     // Save setting Success!
    QCOMPARE(cfg.exec(), int(QDialog::Accepted));

    using Params = std::vector<std::pair<QString, QString>>;
    std::vector<CamsimPeer::Command> answered;
    for (const CamsimPeer::Command& command : camera.Commands()) {
        // With authentication on, a command may first be refused and then be repeated with
        // credentials. Dropping the refused ones leaves the same four commands in all rows.
        if (command.authorized) {
            answered.push_back(command);
        }
    }
    QCOMPARE(answered.size(), std::size_t(4));
    // The parameters are compared as a list of pairs because their order counts and names repeat:
    // the setup request has "Cmd" twice. The password must come back as one value with its '&' and
    // '=' inside, which shows that it was escaped before sending.
    const Params account{{"User", "alice"}, {"Pass", "x&Cmd=Reboot.cgi&RebootNow=1"},
                         {"Mail", "false"}, {"MailServer", ""},
                         {"Sender", ""},    {"Receiver", ""},
                         {"MailUser", ""},  {"MailPassWord", ""},
                         {"Subject", ""},   {"ConnectOnBoot", "false"}};
    Params set{{"Action", "Set"}};
    set.insert(set.end(), account.begin(), account.end());
    Params connect{{"Action", "Connect"}};
    connect.insert(connect.end(), account.begin(), account.end());
    Params setup{{"Cmd", "SetIP.cgi"},  {"Interface", "eth1"},     {"Enable", "true"},
                 {"IPWay", "manually"}, {"DNS0", "198.51.100.53"}, {"DNS1", ""},
                 {"DNS2", ""},          {"Cmd", "PPPoE.cgi"},      {"Action", "Set"}};
    setup.insert(setup.end(), account.begin(), account.end());
    QCOMPARE(answered[0].path, QStringLiteral("/PPPoE.cgi"));
    QCOMPARE(answered[0].params, set);
    QCOMPARE(answered[1].params, connect);
    QCOMPARE(answered[2].params, Params({{"Action", "Disconnect"}}));
    QCOMPARE(answered[3].path, QStringLiteral("/Cmd.cgi"));
    QCOMPARE(answered[3].params, setup);
    // One box from saving, one with the reboot question and one from OK. The two dial clicks add
    // none.
    QCOMPARE(MessageBox::recordedTexts().size(), 3);
    QCOMPARE(MessageBox::recordedTexts().constLast(),
             QStringLiteral("Save setting Success!      "));
}

QTEST_MAIN(AdvanceCfgTest)
#include "AdvanceCfgTest.moc"
