/*
 * Pins the exact wording the finder shows for a camera's notes and tip, the list's placeholder and
 * title, and the outcome of an export, then the menu contents, the header-click sorting and the
 * copy commands. The functions under test take plain values and return text or small structs, so
 * no window is needed. Two tables, for the no-match text and the title, take their test names from
 * CaseName.
 */
#include "FinderTexts.h"

#include "CaseName.h"
#include "FinderMenus.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The flags are set one after the other on the same row. The brief note has room for one message,
// so the conflict replaces the subnet note, while the full warning keeps both: the conflict starts
// at offset 0 and the subnet sentence follows after a space.
TEST(FinderTexts, NotesSayTheConflictFirstAndNameTheCard)
{
    CameraRow row;
    EXPECT_EQ(BriefWarningOf(row), "");
    EXPECT_EQ(WarningOf(row, "eth0"), "");
    row.outsideSubnet = true;
    EXPECT_EQ(BriefWarningOf(row), "Outside this computer's subnet");
    // An empty card name is worded as "unknown" by CardText, and the warning takes that word in
    // the card's place.
    EXPECT_EQ(WarningOf(row, CardText("")),
              "This camera's address is outside this computer's networks on unknown, so its web "
              "page may not open until the camera or the card is given an address in one subnet.");
    row.sharesAddress = true;
    EXPECT_EQ(BriefWarningOf(row), "Shares its address with another camera");
    const std::string both = WarningOf(row, "eth0");
    EXPECT_EQ(both.find("Another camera reports the same address"), 0u);
    EXPECT_NE(both.find("\"Reach from this computer\u2026\""), std::string::npos);
    EXPECT_NE(both.find(" This camera's address is outside this computer's networks on eth0,"),
              std::string::npos);
}

// An empty note must not leave a newline at the end; a note that is given becomes one more line
// after the card. Port 0 is printed as it stands.
TEST(FinderTexts, RowTipGivesWhatTheColumnsLeaveOutAndTheNote)
{
    CameraRow row;
    row.mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    row.netmask = {255, 255, 255, 0};
    row.gateway = {192, 0, 2, 1};
    row.httpPort = 0;
    EXPECT_EQ(RowTip(row, "eth0", ""), "MAC address: 00:1a:2b:3c:4d:5e\nNetmask: 255.255.255.0\n"
                                       "Gateway: 192.0.2.1\nHTTP port: 0\nCard: eth0");
    EXPECT_EQ(RowTip(row, "unknown", "A note."),
              "MAC address: 00:1a:2b:3c:4d:5e\nNetmask: 255.255.255.0\nGateway: 192.0.2.1\n"
              "HTTP port: 0\nCard: unknown\nA note.");
}

// Each Latin-1 byte from 0x80 up becomes two bytes of UTF-8: 0xE9 turns into C3 A9, and 0xFF, the
// highest, into C3 BF.
TEST(FinderTexts, CardNamesAreLatin1)
{
    EXPECT_EQ(CardText("R\xe9seau"), "R\u00e9seau");
    EXPECT_EQ(Latin1ToUtf8("\xff"), "\u00ff");
}

struct NoMatchCase
{
    const char* name;
    std::string filter;
    // What must stand between the quotation marks, with the ellipsis when the filter was cut.
    std::string quoted;
};

class NoMatchTest : public testing::TestWithParam<NoMatchCase>
{};

TEST_P(NoMatchTest, QuotesTheFilterCutToFortyCharacters)
{
    EXPECT_EQ(NoMatchText(GetParam().filter),
              "No camera matches \"" + GetParam().quoted +
                  "\".\nEscape in the filter box, or its clear button, shows every camera again.");
}

// The ellipsis counts towards the limit: 40 characters stay whole, but 41 become 39 and the
// ellipsis. The accented row has 38 + 3 = 41 characters, so 38 x's and one accented letter remain.
// In forty_accented there are 41 bytes but only 40 characters, so nothing is cut.
INSTANTIATE_TEST_SUITE_P(
    Filters, NoMatchTest,
    testing::Values(NoMatchCase{"short", "192.0.3", "192.0.3"},
                    NoMatchCase{"forty", std::string(40, 'x'), std::string(40, 'x')},
                    NoMatchCase{"forty_one", std::string(41, 'x'), std::string(39, 'x') + "\u2026"},
                    // Characters, not bytes: a cut never splits one.
                    NoMatchCase{"accented", std::string(38, 'x') + "\u00e9\u00e9\u00e9",
                                std::string(38, 'x') + "\u00e9\u2026"},
                    NoMatchCase{"forty_accented", std::string(39, 'x') + "\u00e9",
                                std::string(39, 'x') + "\u00e9"}),
    CaseName());

// The first number counts the cameras and the second the rows shown. No cameras gives the
// searching text, three cameras with no row shown give the no-match text, and one shown row makes
// the placeholder empty.
TEST(FinderTexts, PlaceholderWaitsThenSaysNoMatchThenGoes)
{
    EXPECT_EQ(ListPlaceholderText(0, 0, kSearchingText, "none"), kSearchingText);
    EXPECT_EQ(ListPlaceholderText(3, 0, kSearchingText, "none"), "none");
    EXPECT_EQ(ListPlaceholderText(3, 1, kSearchingText, "none"), "");
}

struct TitleCase
{
    const char* name;
    std::size_t cameras;
    std::size_t shown;
    bool filtered;
    std::string title;
};

class TitleTest : public testing::TestWithParam<TitleCase>
{};

TEST_P(TitleTest, CountsTheCamerasAndWhatTheFilterKeeps)
{
    EXPECT_EQ(FinderTitle(GetParam().cameras, GetParam().shown, GetParam().filtered),
              GetParam().title);
}

// The noun follows the total, not the number shown: "0 of 1 camera" but "0 of 0 cameras". Without
// a filter an empty list leaves the bare title, while an active filter spells out the zeros.
INSTANTIATE_TEST_SUITE_P(
    Counts, TitleTest,
    testing::Values(TitleCase{"none", 0, 0, false, "Ombrin finder"},
                    TitleCase{"one", 1, 1, false, "Ombrin finder \u2014 1 camera"},
                    TitleCase{"many", 12, 12, false, "Ombrin finder \u2014 12 cameras"},
                    TitleCase{"filtered", 12, 3, true, "Ombrin finder \u2014 3 of 12 cameras"},
                    TitleCase{"filtered_one", 1, 0, true, "Ombrin finder \u2014 0 of 1 camera"},
                    TitleCase{"filtered_empty", 0, 0, true, "Ombrin finder \u2014 0 of 0 cameras"}),
    CaseName());

// Only a count of 1 takes the singular, so 0 gives "0 cameras". The trailing spaces belong to the
// text and follow the reason when the export failed.
TEST(FinderTexts, ExportOutcomesEndInSixSpaces)
{
    EXPECT_EQ(ExportSavedText(1, "C:\\cams.csv"),
              "The list of 1 camera was saved to C:\\cams.csv.      ");
    EXPECT_EQ(ExportSavedText(0, "/tmp/a.csv"),
              "The list of 0 cameras was saved to /tmp/a.csv.      ");
    EXPECT_EQ(ExportFailedText("/x/a.csv", "Access denied"),
              "The list could not be saved to /x/a.csv: Access denied      ");
}

// Each result is fed back as the next state, so three clicks on one column run through the whole
// cycle. Column -1 stands for the order of answering, and its direction goes back to ascending.
TEST(FinderMenus, HeaderClicksGoAscendingDescendingThenAnswerOrder)
{
    SortState state;
    state = SortAfterHeaderClick(state, kMacColumn);
    EXPECT_EQ(state, (SortState{kMacColumn, false}));
    state = SortAfterHeaderClick(state, kMacColumn);
    EXPECT_EQ(state, (SortState{kMacColumn, true}));
    state = SortAfterHeaderClick(state, kMacColumn);
    EXPECT_EQ(state, (SortState{-1, false}));
    // Another column starts ascending, whatever the direction was.
    EXPECT_EQ(SortAfterHeaderClick({kMacColumn, true}, kCardColumn),
              (SortState{kCardColumn, false}));
}

TEST(FinderMenus, TheCameraMenuOffersTheReachOnlyWhereItCanBeDone)
{
    // Keeps only the commands, so the comparisons below check their order and the separators but
    // not the labels.
    const auto commandsOf = [](std::span<const FinderMenuItem> items) {
        std::vector<FinderCommand> commands;
        for (const FinderMenuItem& item : items) {
            commands.push_back(item.command);
        }
        return commands;
    };
    using C = FinderCommand;
    // The two camera menus differ by ReachCamera alone; no separator is added or lost with it.
    EXPECT_EQ(
        commandsOf(CameraMenuItems(true)),
        (std::vector<C>{C::OpenWebInterface, C::CopyAddress, C::CopyWebAddress, C::CopyMacAddress,
                        C::ReachCamera, C::Separator, C::NetworkSettings, C::AdvancedConfiguration,
                        C::DdnsSettings, C::Separator, C::ExportList}));
    EXPECT_EQ(
        commandsOf(CameraMenuItems(false)),
        (std::vector<C>{C::OpenWebInterface, C::CopyAddress, C::CopyWebAddress, C::CopyMacAddress,
                        C::Separator, C::NetworkSettings, C::AdvancedConfiguration, C::DdnsSettings,
                        C::Separator, C::ExportList}));
    EXPECT_EQ(commandsOf(ListMenuItems()),
              (std::vector<C>{C::Refresh, C::ExportList, C::SortBy, C::Separator, C::About}));
    EXPECT_EQ(MenuToShow(true), FinderMenu::Camera);
    EXPECT_EQ(MenuToShow(false), FinderMenu::List);
    // One choice for each column and one for the order of answering, which comes first. The size
    // is asserted because the next line indexes the list.
    ASSERT_EQ(SortChoices().size(), static_cast<std::size_t>(kCameraColumnCount) + 1);
    EXPECT_EQ(SortChoices()[0].column, -1);
}

// The three texts differ, so a command that picked the wrong one would show. The address is copied
// with its port and without the scheme.
TEST(FinderMenus, CopyCommandsCopyWhatTheyName)
{
    EXPECT_EQ(CopiedText(FinderCommand::CopyAddress, "192.0.2.9:81", "http://192.0.2.9:81",
                         "00:11:22:33:44:55"),
              "192.0.2.9:81");
    EXPECT_EQ(CopiedText(FinderCommand::CopyWebAddress, "192.0.2.9:81", "http://192.0.2.9:81",
                         "00:11:22:33:44:55"),
              "http://192.0.2.9:81");
    EXPECT_EQ(CopiedText(FinderCommand::CopyMacAddress, "192.0.2.9:81", "http://192.0.2.9:81",
                         "00:11:22:33:44:55"),
              "00:11:22:33:44:55");
    // A command that copies nothing gives an empty text.
    EXPECT_EQ(CopiedText(FinderCommand::Refresh, "a", "b", "c"), "");
}

} // namespace
