/*
 * Operates the finder window's own controls and compares what the simulated camera records, pair
 * by pair and in order, with what was typed. One window serves the whole run, so field contents
 * carry over from one test or data row to the next, while each of them starts its own simulator,
 * which ends when the function returns. Message box answers and credentials have to be queued
 * before the click that needs them, because a click returns only once its boxes are answered and
 * its command is done.
 */
#include "AdvanceCfg.h"
#include "CamsimProcess.h"
#include "FinderWindowTest.h"
#include "IpAddressCtrl.h"
#include "MessageBox.h"
#include "QuarnDlg.h"
#include "ScriptedCredentialsPrompt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

using Params = std::vector<std::pair<QString, QString>>;

const QString kCameraMac = QStringLiteral("00:11:22:33:44:55");
// Has to equal the user and password given to the simulator in the Basic and Digest rows. The
// space, & and = check that the password survives encoding.
const Credentials kCredentials{"admin", "pa ss&word=1"};

// An unset variable gives an empty string, so isEmpty() covers unset and empty alike.
QString Environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// The simulator in the camera-side namespace, with one camera at `address` on port 80.
std::unique_ptr<CamsimProcess> StartCamsim(const QString& address, const QStringList& options)
{
    QStringList command{
        QStringLiteral("ip"),
        QStringLiteral("netns"),
        QStringLiteral("exec"),
        Environment("QUARN_CAMERA_NS"),
        Environment("QUARN_CAMSIM"),
        QStringLiteral("--http"),
        QStringLiteral("--camera"),
        QStringLiteral("%1,%2,255.255.255.0,192.0.2.1,80").arg(kCameraMac, address)};
    return std::make_unique<CamsimProcess>(command << options, 1);
}

// Keeps the order of arrival, so an index into the result is the position of that command among
// the accepted ones.
std::vector<CamsimProcess::Command> Authorized(const std::vector<CamsimProcess::Command>& all)
{
    std::vector<CamsimProcess::Command> authorized;
    for (const CamsimProcess::Command& command : all) {
        if (command.authorized) {
            authorized.push_back(command);
        }
    }
    return authorized;
}

// The PPPoE block of the values that advancedCommandsReachTheCamera types.
Params PppoeBlock()
{
    // The order counts, since Params compare as sequences. The Pass value holds
    // "&Cmd=Reboot.cgi&RebootNow=1" on purpose: sent unescaped, it would arrive as three pairs
    // instead of one.
    return {{"User", "dsl&user"},
            {"Pass", "x&Cmd=Reboot.cgi&RebootNow=1"},
            {"Mail", "true"},
            {"MailServer", "mail.example.com"},
            {"Sender", "cam@example.com"},
            {"Receiver", "me@example.com"},
            {"MailUser", "mailer"},
            {"MailPassWord", "m#il pass"},
            {"Subject", "Camera dialled"},
            {"CheckFlag", "CHECK"},
            {"ConnectOnBoot", "true"}};
}

// Takes head by value, so the caller's list stays as it was. Repeated names are kept, which the
// SetIP command needs.
Params Concat(Params head, const Params& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

// The finder in the finder-side namespace of a namespace LAN, with its real receive thread on
// port 4000 and the broadcast probe; ombrin-camsim in the camera-side namespace. Run by
// settings-e2e.sh, which makes the LAN and removes it.
class FinderSettingsNetnsTest : public FinderWindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void submitMovesTheCameraWithinItsRow();
    void advancedCommandsReachTheCamera_data();
    void advancedCommandsReachTheCamera();

private:
    void setText(const char* name, const QString& text);
    void setChecked(const char* name, bool checked);

    ScriptedCredentialsPrompt credentials;
};

void FinderSettingsNetnsTest::initTestCase()
{
    // A skip here skips every test of the class, so none of them runs with dialog still null.
    if (Environment("QUARN_CAMERA_NS").isEmpty() || Environment("QUARN_CAMSIM").isEmpty()) {
        QSKIP("runs inside the finder-side namespace of settings-e2e.sh");
    }
    dialog = std::make_unique<CQuarnDlg>(credentials);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
}

void FinderSettingsNetnsTest::init()
{
    // Runs before each data row too. The recorded texts pile up otherwise, and the tests compare
    // the whole list.
    MessageBox::clearRecorded();
}

void FinderSettingsNetnsTest::submitMovesTheCameraWithinItsRow()
{
    const auto camsim = StartCamsim(QStringLiteral("192.0.2.10"), {});
    QVERIFY2(camsim->IsUp(), qPrintable(camsim->Output()));
    QVERIFY2(refreshUntilRows(1), qPrintable(camsim->Output()));
    QCOMPARE(rowText(0), QStringLiteral("192.0.2.10"));

    // The click selects the row, which fills the MAC field and decides which camera Submit
    // addresses.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(0).center());
    QCOMPARE(control<QLineEdit>(*dialog, "macEdit")->text(), kCameraMac);
    // keyClicks adds to the text already there, so the comparison below also relies on the name
    // field starting empty.
    QTest::keyClicks(control<QLineEdit>(*dialog, "nameEdit"), QStringLiteral("Gate & Door #1"));
    control<IpAddressCtrl>(*dialog, "ipAddress")->SetAddress({192, 0, 2, 20});
    control<IpAddressCtrl>(*dialog, "netmaskAddress")->SetAddress({255, 255, 255, 0});
    control<IpAddressCtrl>(*dialog, "gatewayAddress")->SetAddress({192, 0, 2, 1});
    // Counted before the click, so that probes from the refresh above can't pass for the one that
    // follows Submit.
    const int probes = camsim->ProbesHeard();
    MessageBox::setNextAnswer(MessageBox::Ok);
    control<QPushButton>(*dialog, "submitButton")->click();
    QCOMPARE(MessageBox::recordedTexts(), QStringList{"Save setting Success!      "});

    const Params sent{
        {"Cmd", "SetIP.cgi"},         {"Interface", "wlan0"},           {"Enable", "true"},
        {"IPWay", "manually"},        {"CameraName", "Gate & Door #1"}, {"IP", "192.0.2.20"},
        {"Netmask", "255.255.255.0"}, {"Gateway", "192.0.2.1"}};
    std::vector<CamsimProcess::Command> commands = camsim->Commands();
    // A failed QCOMPARE leaves the function, so this also guards the index below.
    QCOMPARE(commands.size(), std::size_t{1});
    QCOMPARE(commands[0].path, QStringLiteral("/Cmd.cgi"));
    QCOMPARE(commands[0].params, sent);

    // The broadcast probe after Submit brings the new address into the same row.
    QTRY_VERIFY2(camsim->ProbesHeard() > probes, qPrintable(camsim->Output()));
    // Retried because the simulator hears the probe before its reply has reached the list.
    QTRY_COMPARE(rowText(0), QStringLiteral("192.0.2.20"));
    QCOMPARE(rowCount(), 1);

    // The selection still names that camera, so the next Submit reaches its new address.
    MessageBox::setNextAnswer(MessageBox::Ok);
    // Nothing is retyped, so the second command must carry the same pairs as the first.
    control<QPushButton>(*dialog, "submitButton")->click();
    QCOMPARE(MessageBox::recordedTexts(),
             (QStringList{"Save setting Success!      ", "Save setting Success!      "}));
    commands = camsim->Commands();
    QCOMPARE(commands.size(), std::size_t{2});
    QCOMPARE(commands[1].params, sent);
}

void FinderSettingsNetnsTest::advancedCommandsReachTheCamera_data()
{
    // Empty options also tell the test that the row needs no credentials.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("without authentication") << "192.0.2.11" << QStringList();
    QTest::newRow("Basic authentication")
        << "192.0.2.12" << QStringList{"--auth", "basic",           "--auth-user",
                                       "admin",  "--auth-password", "pa ss&word=1"};
    QTest::newRow("Digest authentication")
        << "192.0.2.13" << QStringList{"--auth", "digest",          "--auth-user",
                                       "admin",  "--auth-password", "pa ss&word=1"};
}

void FinderSettingsNetnsTest::setText(const char* name, const QString& text)
{
    control<QLineEdit>(dialog->AdvanceCfgDialog(), name)->setText(text);
}

void FinderSettingsNetnsTest::setChecked(const char* name, bool checked)
{
    // A click toggles the box and emits clicked(), which setChecked() would not. It is made only
    // when the state differs, as an earlier row may have left the box as wanted.
    auto* box = control<QCheckBox>(dialog->AdvanceCfgDialog(), name);
    if (box->isChecked() != checked) {
        box->click();
    }
}

void FinderSettingsNetnsTest::advancedCommandsReachTheCamera()
{
    QFETCH(QString, address);
    QFETCH(QStringList, options);
    const auto camsim = StartCamsim(address, options);
    QVERIFY2(camsim->IsUp(), qPrintable(camsim->Output()));
    const bool authenticated = !options.isEmpty();
    if (authenticated) {
        // One answer for each of the four commands: every request asks anew.
        for (int command = 0; command < 4; ++command) {
            credentials.Queue(kCredentials);
        }
    }

    CAdvanceCfg& advanceCfg = dialog->AdvanceCfgDialog();
    // Set directly, as no camera is selected in the list here.
    advanceCfg.baseUrl = "http://" + address.toStdString();
    setChecked("dhcpCheck", false);
    setText("dns0Edit", QStringLiteral("192.0.2.53"));
    setText("dns1Edit", QStringLiteral("198.51.100.53"));
    // Cleared on purpose: DNS2 must still be sent, with an empty value.
    setText("dns2Edit", QString());
    setText("pppoeUserEdit", QStringLiteral("dsl&user"));
    setText("pppoePasswordEdit", QStringLiteral("x&Cmd=Reboot.cgi&RebootNow=1"));
    setChecked("sendMailCheck", true);
    setText("mailServerEdit", QStringLiteral("mail.example.com"));
    setText("senderEdit", QStringLiteral("cam@example.com"));
    setText("receiverEdit", QStringLiteral("me@example.com"));
    setText("mailUserEdit", QStringLiteral("mailer"));
    setChecked("mailPasswordCheck", true);
    setText("mailPasswordEdit", QStringLiteral("m#il pass"));
    setText("subjectEdit", QStringLiteral("Camera dialled"));
    setChecked("dialOnPowerUpCheck", true);

    MessageBox::setNextAnswer(MessageBox::Ok);
    control<QPushButton>(advanceCfg, "savePppoeButton")->click();
    // The button alternates: the first click sends Connect with the whole PPPoE block, the second
    // only Disconnect. Neither shows a box, so no answers are queued. The "&&" in its text is Qt's
    // escape for a plain &.
    auto* dialNow = control<QPushButton>(advanceCfg, "dialNowButton");
    dialNow->click();
    QCOMPARE(dialNow->text(), QStringLiteral("Disconnect"));
    dialNow->click();
    QCOMPARE(dialNow->text(), QStringLiteral("Save && Dial Now"));
    // Answers are used in order: this one goes to the reboot question, the next to the success
    // box.
    MessageBox::setNextAnswer(MessageBox::Ok); // reboot now
    MessageBox::setNextAnswer(MessageBox::Ok);
    control<QPushButton>(advanceCfg, "okButton")->click();
    QCOMPARE(
        MessageBox::recordedTexts(),
        (QStringList{"Save dial setting Success!      ",
                     "The change will be effected after reboot!\nDo you want reboot now?      ",
                     "Save setting Success!      "}));

    const std::vector<CamsimProcess::Command> all = camsim->Commands();
    const std::vector<CamsimProcess::Command> commands = Authorized(all);
    // With authentication the simulator also records requests that came without valid credentials,
    // so all is longer than the four accepted. Without it both hold four, and false equals false.
    QCOMPARE(all.size() > commands.size(), authenticated);
    QCOMPARE(commands.size(), std::size_t{4});
    QCOMPARE(commands[0].path, QStringLiteral("/PPPoE.cgi"));
    QCOMPARE(commands[0].params, Concat({{"Action", "Set"}}, PppoeBlock()));
    QCOMPARE(commands[1].path, QStringLiteral("/PPPoE.cgi"));
    QCOMPARE(commands[1].params, Concat({{"Action", "Connect"}}, PppoeBlock()));
    QCOMPARE(commands[2].path, QStringLiteral("/PPPoE.cgi"));
    QCOMPARE(commands[2].params, (Params{{"Action", "Disconnect"}}));
    QCOMPARE(commands[3].path, QStringLiteral("/Cmd.cgi"));
    // Cmd occurs three times, which is why the parameters are a list of pairs and not a map. The
    // Reboot.cgi pair here comes from the answered question, while the one typed into the password
    // stays inside Pass.
    const Params setup{{"Cmd", "SetIP.cgi"},  {"Interface", "eth1"},  {"Enable", "true"},
                       {"IPWay", "manually"}, {"DNS0", "192.0.2.53"}, {"DNS1", "198.51.100.53"},
                       {"DNS2", ""},          {"Cmd", "Reboot.cgi"},  {"RebootNow", "1"},
                       {"Cmd", "PPPoE.cgi"},  {"Action", "Set"}};
    QCOMPARE(commands[3].params, Concat(setup, PppoeBlock()));
}

QTEST_MAIN(FinderSettingsNetnsTest)
#include "FinderSettingsNetnsTest.moc"
