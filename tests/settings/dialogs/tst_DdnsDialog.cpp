/*
 * Tests the DDNS dialog as it is reached from the Advanced Configuration dialog, against a local
 * HTTP server that plays the device. Each test scripts the server's replies, then runs two nested
 * modal loops: InAdvanceCfg drives the outer dialog and PressDdnsSetting the inner one, both
 * through callbacks because exec() blocks. The callbacks store what they see in locals, and the
 * checks follow once the loops have ended, since a failing QCOMPARE inside a lambda would leave
 * only the lambda. Message box answers are set before the step that raises the box.
 */
#include "AdvanceCfg.h"
#include "DialogTestSupport.h"
#include "MessageBox.h"
#include "ModalDriver.h"
#include "ScriptedPrompt.h"
#include "TestHttpServer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Gives every field a different value, so that two fields mixed up by the dialog would show in the
// comparison.
const std::string kDeviceReply = "Enable = 1\nUser = alice\nPass = pw1\nDomainName = cam.example\n"
                                 "Proxy = proxy.example\nProxyUser = bob\nProxyPass = pw2\n"
                                 "Info = online\n";
// The edits whose text is sent back to the device, in the order of the expected values below.
// infoEdit is left out because it is read-only.
const char* const kEdits[] = {"userEdit",  "passEdit",      "domainNameEdit",
                              "proxyEdit", "proxyUserEdit", "proxyPassEdit"};

QLineEdit& Edit(QWidget& dialog, const char* name)
{
    return ControlOf<QLineEdit>(dialog, name);
}

// Presses "DDNS Setting..." in an open Advanced Configuration dialog and, if the DDNS Setting
// dialog comes up, runs `inDdns` in it. Returns whether it came up.
bool PressDdnsSetting(CAdvanceCfg& cfg, const std::function<void()>& inDdns)
{
    bool opened = false;
    // Armed before the click, because the click does not return until the DDNS dialog has closed
    // again.
    WhenModal(cfg.ddnsDialog, [&] {
        opened = true;
        inDdns();
    });
    ControlOf<QPushButton>(cfg, "ddnsSettingButton").click();
    return opened;
}

// Opens the Advanced Configuration dialog on `baseUrl`, runs `act` in it, then cancels it.
void InAdvanceCfg(CAdvanceCfg& cfg, const std::function<void()>& act)
{
    // The outer dialog is rejected only after act returns, so act has to close whatever it opened;
    // without the reject, exec() below would not end.
    WhenModal(cfg, [&] {
        act();
        cfg.reject();
    });
    cfg.exec();
}

} // namespace

class TestDdnsDialog : public QObject
{
    Q_OBJECT

private slots:
    // The recorded texts are static and outlive a test, so they are cleared before each one and
    // each data row.
    void init() { MessageBox::clearRecorded(); }

    void failedGetDdnsShowsMessageAndOpensNothing_data();
    void failedGetDdnsShowsMessageAndOpensNothing();
    void openingShowsDeviceValuesWithFocusOnOk();
    void replyWithoutInfoKeepsPreviousState();
    void okSendsEnableAsFlag_data();
    void okSendsEnableAsFlag();
    void okWithEveryEditEmptySendsEveryParameterEmpty();
    void cancelAfterEditsSendsNothing();
    void failedSetDdnsStillCloses();
};

// Two ways for the fetch to fail: an HTTP error status, and a connection that is refused.
void TestDdnsDialog::failedGetDdnsShowsMessageAndOpensNothing_data()
{
    QTest::addColumn<bool>("deviceListens");
    QTest::newRow("device answers 404") << true;
    QTest::newRow("nothing listens") << false;
}

void TestDdnsDialog::failedGetDdnsShowsMessageAndOpensNothing()
{
    QFETCH(bool, deviceListens);
    auto device = std::make_unique<TestHttpServer>();
    device->Script("/GetDDNS.cgi", {404, ""});
    const std::string baseUrl = device->BaseUrl();
    if (!deviceListens) {
        // Destroying the server closes its listener, so the port in the URL refuses connections.
        // The URL has to be read before this.
        device.reset();
    }
    ScriptedPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = baseUrl;
    // Set beforehand to show that a failed fetch leaves the members as they were.
    cfg.ddnsDialog.user = "kept";
    // Starts as true so that the check also fails if the callback never runs.
    bool opened = true;
    MessageBox::setNextAnswer(MessageBox::Ok);
    InAdvanceCfg(cfg, [&] { opened = PressDdnsSetting(cfg, [&] { cfg.ddnsDialog.reject(); }); });
    QVERIFY(!opened);
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({QStringLiteral("Can't connect ZORuz Server!      ")}));
    // The base URL is handed to the DDNS dialog even when the fetch fails.
    QCOMPARE(cfg.ddnsDialog.baseUrl, baseUrl);
    QCOMPARE(cfg.ddnsDialog.user, std::string("kept"));
    if (device) {
        QCOMPARE(device->Targets(), std::vector<std::string>({"/GetDDNS.cgi"}));
    }
}

void TestDdnsDialog::openingShowsDeviceValuesWithFocusOnOk()
{
    TestHttpServer device;
    device.Script("/GetDDNS.cgi", {200, kDeviceReply});
    ScriptedPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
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
            // Asks the dialog for its own focus child, which does not depend on the window system
            // having activated the window. The pointer stays valid for the check below because cfg
            // outlives the loops.
            focused = ddns.focusWidget();
            ddns.reject();
        });
    });
    QCOMPARE(shown,
             QStringList({"alice", "pw1", "cam.example", "proxy.example", "bob", "pw2", "online"}));
    QVERIFY(enabled);
    QVERIFY(stateReadOnly);
    QCOMPARE(focused, &ControlOf<QPushButton>(cfg.ddnsDialog, "okButton"));
    QCOMPARE(cfg.ddnsDialog.baseUrl, device.BaseUrl());
}

void TestDdnsDialog::replyWithoutInfoKeepsPreviousState()
{
    TestHttpServer device;
    device.Script("/GetDDNS.cgi", {200, kDeviceReply});
    // Replies for one path are used in order, so the second opening gets this one, which has no
    // Info line.
    device.Script("/GetDDNS.cgi", {200, "Enable = 0\nUser = carol\n"});
    ScriptedPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    QStringList states;
    QString userAtSecondOpening;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            states << Edit(cfg.ddnsDialog, "infoEdit").text();
            cfg.ddnsDialog.reject();
        });
        PressDdnsSetting(cfg, [&] {
            states << Edit(cfg.ddnsDialog, "infoEdit").text();
            userAtSecondOpening = Edit(cfg.ddnsDialog, "userEdit").text();
            cfg.ddnsDialog.reject();
        });
    });
    // The state is still "online" from the first reply, while the changed user name proves that
    // the second reply was read.
    QCOMPARE(states, QStringList({"online", "online"}));
    QCOMPARE(userAtSecondOpening, QStringLiteral("carol"));
}

void TestDdnsDialog::okSendsEnableAsFlag_data()
{
    QTest::addColumn<QString>("deviceEnable");
    QTest::addColumn<QString>("sentEnable");
    // The click in the test inverts what the device reported: 1 opens the box ticked, the click
    // clears it, and "false" is sent. The other row goes from 0 to "true".
    QTest::newRow("box cleared") << QStringLiteral("1") << QStringLiteral("false");
    QTest::newRow("box ticked") << QStringLiteral("0") << QStringLiteral("true");
}

void TestDdnsDialog::okSendsEnableAsFlag()
{
    QFETCH(QString, deviceEnable);
    QFETCH(QString, sentEnable);
    TestHttpServer device;
    device.Script("/GetDDNS.cgi", {200, "Enable = " + deviceEnable.toStdString() + "\n"});
    ScriptedPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    bool stillOpenAfterOk = true;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            ControlOf<QCheckBox>(cfg.ddnsDialog, "enableCheck").click();
            MessageBox::setNextAnswer(MessageBox::Ok);
            ControlOf<QPushButton>(cfg.ddnsDialog, "okButton").click();
        });
        // Read while the outer dialog is still open, so that closing it cannot be what hid this
        // one.
        stillOpenAfterOk = cfg.ddnsDialog.isVisible();
    });
    QVERIFY(!stillOpenAfterOk);
    // Target 0 is the fetch and target 1 the save. The device reply held only Enable, so the other
    // parameters go out empty but are still present.
    QCOMPARE(device.Targets().at(1), "/SetDDNS.cgi?Enable=" + sentEnable.toStdString() +
                                         "&User=&Pass=&DomainName=&Proxy=&ProxyUser=&ProxyPass=");
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({QStringLiteral("Save setting Success!      ")}));
}

void TestDdnsDialog::okWithEveryEditEmptySendsEveryParameterEmpty()
{
    TestHttpServer device;
    device.Script("/GetDDNS.cgi", {200, kDeviceReply});
    ScriptedPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            for (const char* edit : kEdits) {
                Edit(cfg.ddnsDialog, edit).clear();
            }
            // The device reported Enable = 1, so one click clears the box and "false" is expected
            // below.
            ControlOf<QCheckBox>(cfg.ddnsDialog, "enableCheck").click();
            MessageBox::setNextAnswer(MessageBox::Ok);
            ControlOf<QPushButton>(cfg.ddnsDialog, "okButton").click();
        });
    });
    // Comparing the whole list also shows that nothing else was requested. The save path has no
    // script, so it gets the default 200 and counts as a success.
    QCOMPARE(
        device.Targets(),
        std::vector<std::string>(
            {"/GetDDNS.cgi",
             "/SetDDNS.cgi?Enable=false&User=&Pass=&DomainName=&Proxy=&ProxyUser=&ProxyPass="}));
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({QStringLiteral("Save setting Success!      ")}));
    // The state text came from the device and stays, though it is never sent.
    QCOMPARE(cfg.ddnsDialog.info, std::string("online"));
}

void TestDdnsDialog::cancelAfterEditsSendsNothing()
{
    TestHttpServer device;
    device.Script("/GetDDNS.cgi", {200, kDeviceReply});
    // Scripted twice because each opening fetches again; a second fetch without a script would get
    // the default "OK" body, which has no values.
    device.Script("/GetDDNS.cgi", {200, kDeviceReply});
    ScriptedPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    QString userAtSecondOpening;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            QTest::keyClicks(&Edit(cfg.ddnsDialog, "userEdit"), QStringLiteral("-changed"));
            ControlOf<QCheckBox>(cfg.ddnsDialog, "enableCheck").click();
            ControlOf<QPushButton>(cfg.ddnsDialog, "cancelButton").click();
        });
        PressDdnsSetting(cfg, [&] {
            userAtSecondOpening = Edit(cfg.ddnsDialog, "userEdit").text();
            cfg.ddnsDialog.reject();
        });
    });
    // One fetch for each opening and no SetDDNS request in between.
    QCOMPARE(device.Targets(), std::vector<std::string>({"/GetDDNS.cgi", "/GetDDNS.cgi"}));
    QCOMPARE(userAtSecondOpening, QStringLiteral("alice"));
    // The box was cleared before Cancel, yet the member holds the device's 1.
    QCOMPARE(cfg.ddnsDialog.enable, 1);
    QVERIFY(MessageBox::recordedTexts().isEmpty());
}

void TestDdnsDialog::failedSetDdnsStillCloses()
{
    TestHttpServer device;
    device.Script("/GetDDNS.cgi", {200, kDeviceReply});
    // Matched on the path without its query, so the save fails whatever parameters it carries,
    // while the fetch before it succeeds.
    device.Script("/SetDDNS.cgi", {404, ""});
    ScriptedPrompt prompt;
    CAdvanceCfg cfg(prompt);
    cfg.baseUrl = device.BaseUrl();
    bool stillOpenAfterOk = true;
    InAdvanceCfg(cfg, [&] {
        PressDdnsSetting(cfg, [&] {
            // Differs from the device's "alice", so the last check can tell the user's value from
            // the fetched one.
            Edit(cfg.ddnsDialog, "userEdit").setText(QStringLiteral("dave"));
            MessageBox::setNextAnswer(MessageBox::Ok);
            ControlOf<QPushButton>(cfg.ddnsDialog, "okButton").click();
        });
        stillOpenAfterOk = cfg.ddnsDialog.isVisible();
    });
    QVERIFY(!stillOpenAfterOk);
    QCOMPARE(MessageBox::recordedTexts(),
             QStringList({QStringLiteral("Save setting Error!      ")}));
    // One fetch and one save: the failed save is not tried again.
    QCOMPARE(device.Targets().size(), std::size_t(2));
    // The user's values stay in the members.
    QCOMPARE(cfg.ddnsDialog.user, std::string("dave"));
}

// Supplies the main function with the application object that widgets and modal loops need.
QTEST_MAIN(TestDdnsDialog)
#include "tst_DdnsDialog.moc"
