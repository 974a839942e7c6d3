// What the settings windows do with their fields, without a window: a scripted stand-in answers
// the questions, records what is told, and says how each command went.
#include "AdvancedSettings.h"
#include "CaseName.h"
#include "CommandMessages.h"
#include "FixedAddressCheck.h"
#include "NetworkSettingsNote.h"
#include "WindowActions.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string cameraBase = "http://192.0.2.10";

// Tests set the scripted fields first, call the function under test, then read the recorded
// vectors. Each SendCommand() takes one entry off outcomes, so a list shorter than the number of
// commands makes the later ones fail.
class ScriptedWindow : public WindowActions
{
public:
    // How the next commands go, in order; a command with nothing scripted fails.
    std::deque<bool> outcomes;
    // Handed out by LastFailure() only while the latest command has not succeeded; a test may
    // change it between commands.
    FailureCause failure{FailureCause::NoAnswer, 0};
    std::string body;
    bool answer = true;

    std::vector<std::string> sent;
    std::vector<std::string> questions;
    std::vector<std::string> captions;
    std::vector<std::pair<Tone, std::string>> told;

    bool SendCommand(const std::string& url) override
    {
        sent.push_back(url);
        // Read before the pop, and false when the queue is empty, since front() on an empty deque
        // is undefined.
        const bool ok = !outcomes.empty() && outcomes.front();
        if (!outcomes.empty()) {
            outcomes.pop_front();
        }
        lastOk = ok;
        return ok;
    }
    FailureCause LastFailure() const override { return lastOk ? FailureCause{} : failure; }
    std::string ResponseBody() const override { return body; }
    bool Ask(const std::string& text, const std::string& caption) override
    {
        questions.push_back(text);
        captions.push_back(caption);
        return answer;
    }
    void Tell(Tone tone, const std::string& text) override { told.emplace_back(tone, text); }
    // A call is recorded as a test failure; ADD_FAILURE() doesn't leave the function, so false is
    // still returned.
    bool WaitUntil(const std::function<bool()>&, std::chrono::milliseconds,
                   std::chrono::milliseconds, const std::string&) override
    {
        ADD_FAILURE() << "nothing here waits";
        return false;
    }

private:
    bool lastOk = false;
};

AdvanceCfgValues AdvancedAccount()
{
    AdvanceCfgValues values;
    values.dns0 = "198.51.100.53";
    values.pppoeUser = "dsl-user";
    // A single byte 0xE4, expected later as %E4, so it must be sent without conversion to another
    // character set.
    values.pppoePassword = "p\xe4ss";
    return values;
}

const std::string kNoAnswerLine = "The camera at 192.0.2.10 did not answer in time.";

} // namespace

struct DialRow
{
    const char* name;
    std::string shown;
    bool works;
    std::string sentPath; // after the cameraBase URL, up to the first '&'
    std::string shownAfter;
    std::string told; // empty: nothing told
};

class DialButton : public testing::TestWithParam<DialRow>
{};

// DialOrDisconnect() picks the command from the button's text and returns the text to show next.
// On success that is the opposite action; on failure it is the old text, along with one warning.
TEST_P(DialButton, sendsByItsTextAndChangesOnlyWhenTheCommandWorked)
{
    const DialRow& row = GetParam();
    ScriptedWindow window;
    window.outcomes = {row.works};
    EXPECT_EQ(DialOrDisconnect(window, cameraBase, AdvancedAccount(), row.shown), row.shownAfter);
    if (row.sentPath.empty()) {
        EXPECT_TRUE(window.sent.empty());
    } else {
        ASSERT_EQ(window.sent.size(), 1u);
        // Cut at the first "&" to leave out the account. The Disconnect URL has none, so find()
        // returns npos and substr() keeps the whole string.
        EXPECT_EQ(window.sent[0].substr(0, window.sent[0].find('&')), cameraBase + row.sentPath);
    }
    if (row.told.empty()) {
        EXPECT_TRUE(window.told.empty());
    } else {
        ASSERT_EQ(window.told.size(), 1u);
        EXPECT_EQ(window.told[0].first, WindowActions::Warning);
        EXPECT_EQ(window.told[0].second, row.told);
    }
}

// The "&&" is part of the text compared. The last row has a single "&", matches neither action and
// gets its text back with nothing sent, so its works value goes unused.
INSTANTIATE_TEST_SUITE_P(
    AdvanceCfg, DialButton,
    testing::Values(DialRow{"dialWorks", "Save && Dial Now", true, "/PPPoE.cgi?Action=Connect",
                            "Disconnect", ""},
                    DialRow{"dialFails", "Save && Dial Now", false, "/PPPoE.cgi?Action=Connect",
                            "Save && Dial Now", "Save && Dial Error!      \n" + kNoAnswerLine},
                    DialRow{"hangUpWorks", "Disconnect", true, "/PPPoE.cgi?Action=Disconnect",
                            "Save && Dial Now", ""},
                    DialRow{"hangUpFails", "Disconnect", false, "/PPPoE.cgi?Action=Disconnect",
                            "Disconnect", "Disconnect Error!      \n" + kNoAnswerLine},
                    DialRow{"otherTextSendsNothing", "Save & Dial Now", true, "", "Save & Dial Now",
                            ""}),
    CaseName());

// reboot is the answer given to the question, works is the command's outcome; tone and told
// describe the one message that follows.
struct RebootRow
{
    const char* name;
    bool reboot;
    bool works;
    WindowActions::Tone tone;
    std::string told;
};

class AdvancedOk : public testing::TestWithParam<RebootRow>
{};

// Saving goes ahead whichever way the question is answered: the answer only decides whether the
// reboot piece is in the URL.
TEST_P(AdvancedOk, asksAboutRebootThenSendsTheWiredSetupAndTellsTheOutcome)
{
    const RebootRow& row = GetParam();
    ScriptedWindow window;
    window.answer = row.reboot;
    window.outcomes = {row.works};
    SaveAdvancedSettings(window, cameraBase, AdvancedAccount());

    // ASSERT rather than EXPECT, so the test ends here instead of indexing an empty vector.
    ASSERT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.questions[0],
              "The change will be effected after reboot!\nDo you want reboot now?      ");
    EXPECT_EQ(window.captions[0], "Choice");
    ASSERT_EQ(window.sent.size(), 1u);
    // The searched text runs on into Cmd=PPPoE.cgi, so it also fixes the reboot's place before the
    // PPPoE part. Comparing with row.reboot makes the piece required in one row and forbidden in
    // the others.
    EXPECT_EQ(window.sent[0].find("&Cmd=Reboot.cgi&RebootNow=1&Cmd=PPPoE.cgi") != std::string::npos,
              row.reboot);
    EXPECT_NE(window.sent[0].find("&DNS0=198.51.100.53&"), std::string::npos);
    EXPECT_NE(window.sent[0].find("&Pass=p%E4ss&"), std::string::npos) << window.sent[0];
    ASSERT_EQ(window.told.size(), 1u);
    EXPECT_EQ(window.told[0].first, row.tone);
    EXPECT_EQ(window.told[0].second, row.told);
}

INSTANTIATE_TEST_SUITE_P(
    AdvanceCfg, AdvancedOk,
    testing::Values(RebootRow{"rebootSaved", true, true, WindowActions::Information,
                              "Save setting Success!      "},
                    RebootRow{"noRebootSaved", false, true, WindowActions::Information,
                              "Save setting Success!      "},
                    RebootRow{"noRebootFailed", false, false, WindowActions::Warning,
                              "Save setting Error!      \n" + kNoAnswerLine}),
    CaseName());

TEST(AdvanceCfgLogic, savePppoeTellsItsOwnTexts)
{
    ScriptedWindow window;
    window.outcomes = {true, false};
    SavePppoeSettings(window, cameraBase, AdvancedAccount());
    // Set between the calls so that the second error line names the HTTP status instead of a
    // missing answer.
    window.failure = {FailureCause::HttpStatus, 500};
    SavePppoeSettings(window, cameraBase, AdvancedAccount());
    ASSERT_EQ(window.sent.size(), 2u);
    // rfind() with position 0 can match only at the start, which makes this a starts-with test.
    EXPECT_EQ(window.sent[0].rfind(cameraBase + "/PPPoE.cgi?Action=Set&User=dsl-user&", 0), 0u);
    ASSERT_EQ(window.told.size(), 2u);
    EXPECT_EQ(window.told[0].second, "Save dial setting Success!      ");
    EXPECT_EQ(window.told[1].second, "Save dial setting Error!      \nThe camera at 192.0.2.10 "
                                     "answered with HTTP status 500.");
}

TEST(AdvanceCfgLogic, failedGetDdnsIsToldAndChangesNothing)
{
    ScriptedWindow window;
    window.outcomes = {false};
    // A body is there although the command fails; "stale" must not reach ddns.user.
    window.body = "User = stale\n";
    DdnsSettings ddns;
    ddns.user = "kept";
    EXPECT_FALSE(FetchDdnsSettings(window, cameraBase, ddns));
    EXPECT_EQ(ddns.user, "kept");
    ASSERT_EQ(window.sent, std::vector<std::string>{cameraBase + "/GetDDNS.cgi"});
    ASSERT_EQ(window.told.size(), 1u);
    EXPECT_EQ(window.told[0].second, std::string(kGetDdnsFailedMessage) + "\n" + kNoAnswerLine);
}

TEST(AdvanceCfgLogic, workingGetDdnsFillsTheKeysItCarries)
{
    ScriptedWindow window;
    window.outcomes = {true};
    // There is no Pass key, so the earlier value must stay. Info is in the body, yet ddns.info is
    // expected to remain empty.
    window.body = "Enable = 1\nUser = dave\nInfo = online";
    DdnsSettings ddns;
    ddns.pass = "kept";
    EXPECT_TRUE(FetchDdnsSettings(window, cameraBase, ddns));
    EXPECT_EQ(ddns.enable, 1);
    EXPECT_EQ(ddns.user, "dave");
    EXPECT_EQ(ddns.pass, "kept");
    EXPECT_EQ(ddns.info, "");
    EXPECT_TRUE(window.told.empty());
}

// The settings are defaults apart from info, so the full URL shows that empty fields are still
// sent, as "User=" and the like, and that "online" appears nowhere.
TEST(AdvanceCfgLogic, saveDdnsSendsEverySettingButTheState)
{
    ScriptedWindow window;
    window.outcomes = {false};
    DdnsSettings ddns;
    ddns.info = "online";
    SaveDdnsSettings(window, cameraBase, ddns);
    ASSERT_EQ(window.sent,
              std::vector<std::string>{cameraBase + "/SetDDNS.cgi?Enable=false&User=&Pass=&"
                                                    "DomainName=&Proxy=&ProxyUser=&"
                                                    "ProxyPass="});
    ASSERT_EQ(window.told.size(), 1u);
    EXPECT_EQ(window.told[0].second, "Save setting Error!      \n" + kNoAnswerLine);
}

// Switch() takes the camera being left, its values and the camera being entered, and returns what
// was stored for the latter, or defaults if it is new. Going from 00:1a to 00:2b and back must
// return each one's own DNS address.
TEST(AdvanceCfgLogic, eachCameraKeepsItsOwnValues)
{
    CameraSettingsKeeper keeper;
    CameraSettingsKeeper::Values first;
    first.advanced.dns0 = "198.51.100.1";
    first.ddns.user = "first";
    const CameraSettingsKeeper::Values fresh = keeper.Switch("00:1a", first, "00:2b");
    EXPECT_EQ(fresh.advanced.dns0, "");
    EXPECT_EQ(fresh.ddns.user, "");
    CameraSettingsKeeper::Values second = fresh;
    second.advanced.dns0 = "198.51.100.2";
    const CameraSettingsKeeper::Values back = keeper.Switch("00:2b", second, "00:1a");
    EXPECT_EQ(back.advanced.dns0, "198.51.100.1");
    EXPECT_EQ(back.ddns.user, "first");
    EXPECT_EQ(keeper.Switch("00:1a", back, "00:2b").advanced.dns0, "198.51.100.2");
}

// An empty name drops the space and parentheses as well, and an empty base leaves just the suffix.
TEST(AdvanceCfgLogic, titleNamesTheCameraWhenItHasAName)
{
    EXPECT_EQ(AdvanceCfgTitle(cameraBase, "porch"),
              cameraBase + " (porch)--Advanced Configuration...");
    EXPECT_EQ(AdvanceCfgTitle(cameraBase, ""), cameraBase + "--Advanced Configuration...");
    EXPECT_EQ(AdvanceCfgTitle("", ""), "--Advanced Configuration...");
}

struct FixedRow
{
    const char* name;
    Ipv4Bytes ip;
    Ipv4Bytes netmask;
    Ipv4Bytes gateway;
    AddressField field;
};

class FixedAddressProblem : public testing::TestWithParam<FixedRow>
{};

// A problem ends the check: the callback runs once with the field, one warning is told, no
// question is put and false is returned. The wording stays open apart from its final period.
TEST_P(FixedAddressProblem, isToldWithTheFieldFocusedAndNothingAsked)
{
    const FixedRow& row = GetParam();
    ScriptedWindow window;
    std::vector<AddressField> focused;
    EXPECT_FALSE(ConfirmFixedAddress(window, {row.ip, row.netmask, row.gateway}, {192, 0, 2, 10},
                                     "", [&](AddressField f) { focused.push_back(f); }));
    EXPECT_EQ(focused, std::vector<AddressField>{row.field});
    ASSERT_EQ(window.told.size(), 1u);
    EXPECT_EQ(window.told[0].first, WindowActions::Warning);
    EXPECT_EQ(window.told[0].second.back(), '.');
    EXPECT_TRUE(window.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(NetworkSettings, FixedAddressProblem,
                         testing::Values(FixedRow{"broadcastIp",
                                                  {192, 0, 2, 255},
                                                  {255, 255, 255, 0},
                                                  {192, 0, 2, 1},
                                                  AddressField::Ip},
                                         FixedRow{"holeInNetmask",
                                                  {192, 0, 2, 10},
                                                  {255, 0, 255, 0},
                                                  {192, 0, 2, 1},
                                                  AddressField::Netmask},
                                         FixedRow{"gatewayOutsideSubnet",
                                                  {192, 0, 2, 10},
                                                  {255, 255, 255, 0},
                                                  {198, 51, 100, 1},
                                                  AddressField::Gateway}),
                         CaseName());

TEST(FixedAddressCheck, soundAddressesOfAnUnknownCardAreSentWithoutAQuestion)
{
    ScriptedWindow window;
    EXPECT_TRUE(ConfirmFixedAddress(window, {{198, 51, 100, 7}, {255, 255, 255, 0}, {0, 0, 0, 0}},
                                    {192, 0, 2, 10}, "",
                                    [](AddressField) { ADD_FAILURE() << "no field is at fault"; }));
    EXPECT_TRUE(window.told.empty());
    EXPECT_TRUE(window.questions.empty());
}

// An empty warning gives an empty note even with both flags true. With a warning and both flags
// true, the text about another camera is used, not the one about subnets; with both false the
// warning stands alone.
TEST(NetworkSettingsNote, saysWhatAWarningMeansForTheCommand)
{
    EXPECT_EQ(NetworkSettingsTitle("192.0.2.10:8080"), "192.0.2.10:8080 - Network settings");
    EXPECT_EQ(CameraWarningNote("", true, true), "");
    EXPECT_EQ(CameraWarningNote("Same address", true, true),
              "Same address\nAnother camera answers at this address: the command may reach "
              "that camera instead.");
    EXPECT_EQ(CameraWarningNote("Other subnet", false, true),
              "Other subnet\nThis camera is on another subnet than this computer: the command "
              "may not reach it.");
    EXPECT_EQ(CameraWarningNote("Odd", false, false), "Odd");
}
