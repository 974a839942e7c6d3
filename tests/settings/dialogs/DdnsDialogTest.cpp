/*
 * Opens the DDNS Setting dialog the way a user does, from the button in Advanced Configuration,
 * and checks what it reads from the camera, what it sends back and when it asks for credentials.
 * Pressing the button fetches the settings with GetDDNS, and the dialog comes up only if that
 * succeeds; its OK button sends SetDDNS and closes it. Two modal dialogs are therefore nested:
 * InAdvanceCfg runs the outer one and PressDdnsSetting the inner one. Most tests use the simulated
 * camera, and a scripted server stands in where a reply is needed that the simulator does not
 * give. Kept credentials are shared by the whole process and are cleared before each test.
 */
#include "AdvanceCfg.h"
#include "CameraCredentials.h"
#include "CamsimPeer.h"
#include "Controls.h"
#include "LoopbackTcpPort.h"
#include "MessageBox.h"
#include "ModalDriver.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// The camera the credentials tests choose, as the finder's menu does.
const std::string kCameraMac = "00:11:22:33:44:55";

// The DDNS settings the simulated camera starts with.
const QStringList kDeviceDdns{"--ddns", "Enable=1",
                              "--ddns", "User=alice",
                              "--ddns", "Pass=pw1",
                              "--ddns", "DomainName=cam.example",
                              "--ddns", "Proxy=proxy.example",
                              "--ddns", "ProxyUser=bob",
                              "--ddns", "ProxyPass=pw2",
                              "--ddns", "Info=online"};
using Params = std::vector<std::pair<QString, QString>>;

// The camera's options when it asks for the user "admin" with the password "secret".
QStringList AskingFor(const QString& scheme)
{
    // The options are appended to the DDNS settings, so the camera still has the full set of
    // values once the credentials are accepted.
    return kDeviceDdns +
           QStringList{"--auth", scheme, "--auth-user", "admin", "--auth-password", "secret"};
}

// The paths of the requests that the camera answered.
QStringList Paths(const CamsimPeer& camera)
{
    // Refused requests are listed as well: the camera answers them too, and a test can see from
    // the list whether a command was repeated.
    QStringList paths;
    for (const CamsimPeer::Command& command : camera.Commands()) {
        paths << command.path;
    }
    return paths;
}

// The edits whose contents are sent, in the order in which the expected values are listed. The
// state edit is left out, since it is read-only and its text is never sent.
const char* const kEdits[] = {"userEdit",  "passEdit",      "domainNameEdit",
                              "proxyEdit", "proxyUserEdit", "proxyPassEdit"};

QLineEdit& Edit(QWidget& dialog, const char* name)
{
    return ControlOf<QLineEdit>(dialog, name);
}

// The message as shown for the device at `baseUrl`, which stands for %1 in it.
QString ShownFor(QString message, const std::string& baseUrl)
{
    return message.replace(QStringLiteral("%1"),
                           QString::fromStdString(baseUrl).remove(QStringLiteral("http://")));
}

// The requests the camera answered, each marked as authorized or refused.
QStringList Answered(const CamsimPeer& camera)
{
    QStringList answered;
    for (const CamsimPeer::Command& command : camera.Commands()) {
        answered << command.path + (command.authorized ? " authorized" : " refused");
    }
    return answered;
}

// Presses "DDNS Setting..." in an open Advanced Configuration dialog and, if the DDNS Setting
// dialog comes up, runs `inDdns` in it. Returns whether it came up.
bool PressDdnsSetting(CAdvanceCfg& cfg, const std::function<void()>& inDdns)
{
    // Becomes true only inside the callback, so it stays false when the fetch fails and the dialog
    // does not open.
    bool opened = false;
    WhenModal(cfg.ddnsDialog, [&] {
        opened = true;
        inDdns();
    });
    // The click returns after the DDNS dialog has been closed again, or at once after the error
    // box if it never opened. The result is therefore final when it is returned.
    ControlOf<QPushButton>(cfg, "ddnsSettingButton").click();
    return opened;
}

// Opens the Advanced Configuration dialog on `baseUrl`, runs `act` in it, then cancels it.
void InAdvanceCfg(CAdvanceCfg& cfg, const std::function<void()>& act)
{
    // Cancel is pressed after `act` has returned. An inner dialog that `act` opens is closed by
    // then, so the two are closed from the inside out.
    WhenModal(cfg, [&] {
        act();
        PressCancel(cfg);
    });
    cfg.exec();
}

} // namespace

class DdnsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Kept credentials do not belong to a dialog and would survive into the next test. Several
    // tests use the same MAC address, so a pair left over from one would be tried in the next and
    // change the number of prompts and requests.
    void init()
    {
        MessageBox::clearRecorded();
        ForgetAllCameraCredentials();
    }

    void failedGetDdnsShowsMessageAndOpensNothing_data();
    void failedGetDdnsShowsMessageAndOpensNothing();
    void openingShowsDeviceValuesWithFocusOnOk();
    void replyWithoutInfoKeepsPreviousState();
    void okSendsEnableAsFlag_data();
    void okSendsEnableAsFlag();
    void okWithEveryEditEmptySendsEveryParameterEmpty();
    void cancelAfterEditsSendsNothingAndNextOpeningShowsDeviceValues();
    void failedSetDdnsStillCloses();
    void okSendsEightBitTextsBackByteForByte();
    void credentialsAreAskedOncePerCamera_data();
    void credentialsAreAskedOncePerCamera();
    void keptCredentialsRefusedBringThePromptBack();
    void forgottenCredentialsAreAskedAgain();
};

void DdnsDialogTest::failedGetDdnsShowsMessageAndOpensNothing_data()
{
    QTest::addColumn<bool>("deviceListens");
    QTest::addColumn<QString>("cause");
    QTest::newRow("credentials refused")
        << true << QStringLiteral("The camera at %1 did not accept the user name and password.");
    QTest::newRow("nothing listens")
        << false << QStringLiteral("The camera at %1 refused the connection.");
}

// If GetDDNS fails, a box gives the cause, the DDNS dialog stays closed and its settings keep
// their old values. The new base URL is taken over all the same. In the row with refused
// credentials the user cancels the prompt, which ends the attempt after a single request.
void DdnsDialogTest::failedGetDdnsShowsMessageAndOpensNothing()
{
    QFETCH(bool, deviceListens);
    QFETCH(QString, cause);
    CamsimPeer camera(AskingFor(QStringLiteral("basic")));
    QVERIFY(!camera.BaseUrl().empty());
    // Bound but never listened on: nothing answers there.
    const LoopbackTcpPort deadPort;
    // The port object lives until the end of the test and keeps the port bound, so no other
    // program can start to listen there in the meantime.
    const std::string baseUrl = deviceListens ? camera.BaseUrl() : deadPort.BaseUrl();
    ScriptedCredentialsPrompt prompt; // cancels
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = baseUrl;
    // A value the device would overwrite with "alice" if the reply were read. Together with
    // enable, which would turn from 0 to 1, it shows that the settings were left alone.
    cfg.ddnsDialog.settings.user = "kept";
    // Starts as true so that only a result from PressDdnsSetting can make the check below pass.
    // Should the dialog open after all, the inner callback cancels it and the test fails without
    // hanging.
    bool opened = true;
    MessageBox::setNextAnswer(MessageBox::Ok);
    InAdvanceCfg(cfg,
                 [&] { opened = PressDdnsSetting(cfg, [&] { PressCancel(cfg.ddnsDialog); }); });
    QVERIFY(!opened);
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({ShownFor(QStringLiteral("Can't connect ZORuz Server!      \n") + cause,
                                   baseUrl)}));
    QCOMPARE(cfg.ddnsDialog.baseUrl, baseUrl);
    QCOMPARE(cfg.ddnsDialog.settings.user, std::string("kept"));
    QCOMPARE(cfg.ddnsDialog.settings.enable, 0);
    if (deviceListens) {
        QCOMPARE(Paths(camera), QStringList({"/GetDDNS.cgi"}));
    }
}

// Each setting given to the simulator has a different value, so two edits that were mixed up would
// show in the list. The state text comes last, after the six edits in kEdits.
void DdnsDialogTest::openingShowsDeviceValuesWithFocusOnOk()
{
    CamsimPeer camera(kDeviceDdns);
    QVERIFY(!camera.BaseUrl().empty());
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = camera.BaseUrl();
    QStringList shown;
    bool enabled = false;
    bool stateReadOnly = false;
    QWidget* focused = nullptr;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            CDDNS& ddns = cfg.ddnsDialog;
            for (const char* edit : kEdits) {
                shown << Edit(ddns, edit).text();
            }
            shown << Edit(ddns, "infoEdit").text();
            enabled = ControlOf<QCheckBox>(ddns, "enableCheck").isChecked();
            stateReadOnly = Edit(ddns, "infoEdit").isReadOnly();
            focused = ddns.focusWidget();
            PressCancel(ddns);
        });
    });
    QCOMPARE(shown,
             QStringList({"alice", "pw1", "cam.example", "proxy.example", "bob", "pw2", "online"}));
    QVERIFY(enabled);
    QVERIFY(stateReadOnly);
    QCOMPARE(focused, &ControlOf<QPushButton>(cfg.ddnsDialog, "okButton"));
    QCOMPARE(cfg.ddnsDialog.baseUrl, camera.BaseUrl());
    QCOMPARE(Paths(camera), QStringList({"/GetDDNS.cgi"}));
}

// The simulated camera always reports its state, so a device that leaves "Info" out is
// played by a scripted server.
void DdnsDialogTest::replyWithoutInfoKeepsPreviousState()
{
    ScriptedHttpServer device;
    // The two replies are served one after the other, one for each press of the button. The second
    // has no Info line.
    device.Script("/GetDDNS.cgi", {DeclaredReply("Info = online\n")});
    device.Script("/GetDDNS.cgi", {DeclaredReply("Enable = 0\nUser = carol\n")});
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    QStringList states;
    QString userAtSecondOpening;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            states << Edit(cfg.ddnsDialog, "infoEdit").text();
            PressCancel(cfg.ddnsDialog);
        });
        PressDdnsSetting(cfg, [&] {
            states << Edit(cfg.ddnsDialog, "infoEdit").text();
            userAtSecondOpening = Edit(cfg.ddnsDialog, "userEdit").text();
            PressCancel(cfg.ddnsDialog);
        });
    });
    // The dialog object lives in cfg across both openings, so a value missing from the reply keeps
    // what an earlier reply had set. The new user name shows that the second reply was read and
    // not skipped.
    QCOMPARE(states, QStringList({"online", "online"}));
    QCOMPARE(userAtSecondOpening, QStringLiteral("carol"));
}

// The device reports the flag as 1 or 0, but expects true or false back. The test clicks the box
// once, so the sent value is the opposite of the reported one: 1 ticks the box, the click clears
// it, and "false" is sent.
void DdnsDialogTest::okSendsEnableAsFlag_data()
{
    QTest::addColumn<QString>("deviceEnable");
    QTest::addColumn<QString>("sentEnable");
    QTest::newRow("box cleared") << QStringLiteral("1") << QStringLiteral("false");
    QTest::newRow("box ticked") << QStringLiteral("0") << QStringLiteral("true");
}

void DdnsDialogTest::okSendsEnableAsFlag()
{
    QFETCH(QString, deviceEnable);
    QFETCH(QString, sentEnable);
    CamsimPeer camera({"--ddns", "Enable=" + deviceEnable, "--ddns", "User=alice"});
    QVERIFY(!camera.BaseUrl().empty());
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = camera.BaseUrl();
    bool stillOpenAfterOk = true;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            ControlOf<QCheckBox>(cfg.ddnsDialog, "enableCheck").click();
            // Queued inside the callback but before the click, because the outcome box is shown
            // while click() is still running.
            MessageBox::setNextAnswer(MessageBox::Ok);
            ControlOf<QPushButton>(cfg.ddnsDialog, "okButton").click();
        });
        // Read while Advanced Configuration is still open, so it shows that OK closed the DDNS
        // dialog itself.
        stillOpenAfterOk = cfg.ddnsDialog.isVisible();
    });
    QVERIFY(!stillOpenAfterOk);
    const std::vector<CamsimPeer::Command> commands = camera.Commands();
    // Also protects the index below: QCOMPARE leaves the test when it fails, so commands[1] is
    // read only if it exists. The first command is the GetDDNS of the opening.
    QCOMPARE(commands.size(), std::size_t(2));
    QCOMPARE(commands[1].path, QStringLiteral("/SetDDNS.cgi"));
    QCOMPARE(commands[1].params, Params({{"Enable", sentEnable},
                                         {"User", "alice"},
                                         {"Pass", ""},
                                         {"DomainName", ""},
                                         {"Proxy", ""},
                                         {"ProxyUser", ""},
                                         {"ProxyPass", ""}}));
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({QStringLiteral("Save setting Success!      ")}));
}

// An emptied edit must be sent as a parameter with an empty value and not be left out. Enable
// stays "true", because the device reported 1 and the box is not touched.
void DdnsDialogTest::okWithEveryEditEmptySendsEveryParameterEmpty()
{
    CamsimPeer camera(kDeviceDdns);
    QVERIFY(!camera.BaseUrl().empty());
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = camera.BaseUrl();
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            for (const char* edit : kEdits) {
                QLineEdit& control = Edit(cfg.ddnsDialog, edit);
                // Clears the edit by keyboard, as a user would, whatever length the text from the
                // device has.
                control.selectAll();
                QTest::keyClick(&control, Qt::Key_Backspace);
            }
            MessageBox::setNextAnswer(MessageBox::Ok);
            ControlOf<QPushButton>(cfg.ddnsDialog, "okButton").click();
        });
    });
    const std::vector<CamsimPeer::Command> commands = camera.Commands();
    QCOMPARE(commands.size(), std::size_t(2));
    QCOMPARE(commands[1].path, QStringLiteral("/SetDDNS.cgi"));
    QCOMPARE(commands[1].params, Params({{"Enable", "true"},
                                         {"User", ""},
                                         {"Pass", ""},
                                         {"DomainName", ""},
                                         {"Proxy", ""},
                                         {"ProxyUser", ""},
                                         {"ProxyPass", ""}}));
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({QStringLiteral("Save setting Success!      ")}));
    // The state text came from the device and stays, though it is never sent.
    QCOMPARE(cfg.ddnsDialog.settings.info, std::string("online"));
}

// Cancel discards the edits, and the next opening asks the device again instead of showing old
// contents. That is why two GetDDNS requests and no SetDDNS are expected, and why the user is
// "alice" with the box ticked, although the first opening changed both.
void DdnsDialogTest::cancelAfterEditsSendsNothingAndNextOpeningShowsDeviceValues()
{
    CamsimPeer camera(kDeviceDdns);
    QVERIFY(!camera.BaseUrl().empty());
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = camera.BaseUrl();
    QString userAtSecondOpening;
    bool enabledAtSecondOpening = false;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            QTest::keyClicks(&Edit(cfg.ddnsDialog, "userEdit"), QStringLiteral("-changed"));
            ControlOf<QCheckBox>(cfg.ddnsDialog, "enableCheck").click();
            PressCancel(cfg.ddnsDialog);
        });
        PressDdnsSetting(cfg, [&] {
            userAtSecondOpening = Edit(cfg.ddnsDialog, "userEdit").text();
            enabledAtSecondOpening =
                ControlOf<QCheckBox>(cfg.ddnsDialog, "enableCheck").isChecked();
            PressCancel(cfg.ddnsDialog);
        });
    });
    QCOMPARE(Paths(camera), QStringList({"/GetDDNS.cgi", "/GetDDNS.cgi"}));
    QCOMPARE(userAtSecondOpening, QStringLiteral("alice"));
    QVERIFY(enabledAtSecondOpening);
    QVERIFY(MessageBox::recordedTexts().isEmpty());
}

// A failed save closes the dialog just as a successful one does. The box names the HTTP status,
// and the user's input is not lost.
void DdnsDialogTest::failedSetDdnsStillCloses()
{
    ScriptedHttpServer device;
    device.Script("/GetDDNS.cgi", {DeclaredReply("Enable = 1\nUser = alice\n")});
    device.Script("/SetDDNS.cgi", {DeclaredReply("", 500)});
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    bool stillOpenAfterOk = true;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            Edit(cfg.ddnsDialog, "userEdit").setText(QStringLiteral("dave"));
            MessageBox::setNextAnswer(MessageBox::Ok);
            ControlOf<QPushButton>(cfg.ddnsDialog, "okButton").click();
        });
        stillOpenAfterOk = cfg.ddnsDialog.isVisible();
    });
    QVERIFY(!stillOpenAfterOk);
    QCOMPARE(
        MessageBox::recordedTexts(),
        QStringList({ShownFor(QStringLiteral("Save setting Error!      \n"
                                             "The camera at %1 answered with HTTP status 500."),
                              device.BaseUrl())}));
    // The user's values stay in the members.
    QCOMPARE(cfg.ddnsDialog.settings.user, std::string("dave"));
}

// A device text that is no UTF-8 (the byte 0xE4) goes back to the device as it came.
void DdnsDialogTest::okSendsEightBitTextsBackByteForByte()
{
    ScriptedHttpServer device;
    // The escapes end where the next character is no hexadecimal digit: "\xfc" stops before 'r'
    // and "\xe4" before 's'. A text with a letter from a to f in that place would need the literal
    // split.
    device.Script("/GetDDNS.cgi",
                  {DeclaredReply("Enable = 1\nUser = J\xfcrgen\nPass = p\xe4ss\n")});
    ScriptedCredentialsPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    QString shownPass;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            shownPass = Edit(cfg.ddnsDialog, "passEdit").text();
            MessageBox::setNextAnswer(MessageBox::Ok);
            ControlOf<QPushButton>(cfg.ddnsDialog, "okButton").click();
        });
    });
    // Each byte is shown as the character with the same number: 0xE4 becomes U+00E4. On the way
    // back it must turn into that one byte again, sent as %E4. Encoded as UTF-8 it would be
    // %C3%A4, which is another text for the device.
    QCOMPARE(shownPass, QStringLiteral(u"p\u00e4ss"));
    QCOMPARE(cfg.ddnsDialog.settings.pass, std::string("p\xe4ss"));
    const std::vector<std::string> targets = device.Targets();
    QCOMPARE(targets.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(targets[1]),
             QStringLiteral("/SetDDNS.cgi?Enable=true&User=J%FCrgen&Pass=p%E4ss"
                            "&DomainName=&Proxy=&ProxyUser=&ProxyPass="));
}

void DdnsDialogTest::credentialsAreAskedOncePerCamera_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("basic") << QStringLiteral("basic");
    QTest::newRow("digest") << QStringLiteral("digest");
}

// GetDDNS, then SetDDNS on the same camera: the user types the credentials once, and SetDDNS
// is sent again with them as soon as the camera asks.
void DdnsDialogTest::credentialsAreAskedOncePerCamera()
{
    QFETCH(QString, scheme);
    CamsimPeer camera(AskingFor(scheme));
    QVERIFY(!camera.BaseUrl().empty());
    ScriptedCredentialsPrompt prompt;
    prompt.Queue(Credentials{"admin", "wrong"});
    prompt.Queue(Credentials{"admin", "secret"});
    CAdvanceCfg cfg(prompt);
    // The MAC address is what the credentials are kept under, so this call is needed for SetDDNS
    // to find the pair that was typed for GetDDNS.
    cfg.SelectCamera(kCameraMac, camera.BaseUrl());
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            MessageBox::setNextAnswer(MessageBox::Ok);
            ControlOf<QPushButton>(cfg.ddnsDialog, "okButton").click();
        });
    });
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({QStringLiteral("Save setting Success!      ")}));
    QCOMPARE(prompt.Asked(), 2);
    // The second prompt said that the camera had refused what was typed.
    QCOMPARE(prompt.Refusals(), std::vector<bool>({false, true}));
    // GetDDNS goes out without credentials, then with the wrong password, then with the right one.
    // SetDDNS again starts without any, and is repeated with the kept pair without a prompt. That
    // makes five requests but only two prompts.
    QCOMPARE(Answered(camera),
             QStringList({"/GetDDNS.cgi refused", "/GetDDNS.cgi refused", "/GetDDNS.cgi authorized",
                          "/SetDDNS.cgi refused", "/SetDDNS.cgi authorized"}));
}

// Credentials kept for a camera that no longer takes them (its password was changed): the
// prompt comes back and says so.
void DdnsDialogTest::keptCredentialsRefusedBringThePromptBack()
{
    CamsimPeer camera(AskingFor(QStringLiteral("digest")));
    QVERIFY(!camera.BaseUrl().empty());
    // Stands for a pair typed earlier. It is tried before the user is asked, so the very first
    // prompt already reports a refusal.
    KeepCameraCredentials(kCameraMac, Credentials{"admin", "old"});
    ScriptedCredentialsPrompt prompt;
    prompt.Queue(Credentials{"admin", "secret"});
    CAdvanceCfg cfg(prompt);
    cfg.SelectCamera(kCameraMac, camera.BaseUrl());
    bool opened = false;
    InAdvanceCfg(cfg,
                 [&] { opened = PressDdnsSetting(cfg, [&] { PressCancel(cfg.ddnsDialog); }); });
    QVERIFY(opened);
    QCOMPARE(prompt.Refusals(), std::vector<bool>({true}));
    Credentials kept;
    QVERIFY(FindCameraCredentials(kCameraMac, kept));
    // The pair that worked replaces the refused one, so the next request does not fail on the old
    // password again.
    QCOMPARE(kept.password, std::string("secret"));
}

// Refresh forgets them: the next request to the camera asks again.
void DdnsDialogTest::forgottenCredentialsAreAskedAgain()
{
    CamsimPeer camera(AskingFor(QStringLiteral("basic")));
    QVERIFY(!camera.BaseUrl().empty());
    ScriptedCredentialsPrompt prompt;
    prompt.Queue(Credentials{"admin", "secret"});
    // Both queued pairs are right, so the second prompt cannot come from a refusal, only from the
    // call that forgets them between the two openings.
    prompt.Queue(Credentials{"admin", "secret"});
    CAdvanceCfg cfg(prompt);
    cfg.SelectCamera(kCameraMac, camera.BaseUrl());
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] { PressCancel(cfg.ddnsDialog); });
        ForgetAllCameraCredentials();
        PressDdnsSetting(cfg, [&] { PressCancel(cfg.ddnsDialog); });
    });
    QCOMPARE(prompt.Asked(), 2);
    Credentials kept;
    // The second opening has kept the pair again. This removes it for one camera by its MAC
    // address, the narrower counterpart of the call above.
    ForgetCameraCredentials(kCameraMac);
    QVERIFY(!FindCameraCredentials(kCameraMac, kept));
}

QTEST_MAIN(DdnsDialogTest)
#include "DdnsDialogTest.moc"
