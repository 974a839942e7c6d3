/*
 * Compares, word for word, the question asked before a camera is made reachable, the failure
 * messages and the notes shown afterwards. A leading flag picks one of two ways: true for a
 * neighbour entry alone, false for a temporary address. The wording of what is added, renewed or
 * removed follows from it.
 */
#include "ReachTexts.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ReachTexts, SubnetOfTheCameraByItsNetmask)
{
    EXPECT_EQ(SubnetText({198, 51, 100, 77}, {255, 255, 255, 0}), "198.51.100.0/24");
    EXPECT_EQ(SubnetText({10, 1, 2, 3}, {255, 240, 0, 0}), "10.0.0.0/12");
    EXPECT_EQ(SubnetText({192, 0, 2, 9}, {0, 0, 0, 0}), "0.0.0.0/0");
}

TEST(ReachTexts, TheQuestionSaysWhatIsAddedAndAsksForThePasswordOnlyThroughPkexec)
{
    // The last argument adds the pkexec sentence. The subnet goes into the line on the temporary
    // address.
    const std::string routed =
        ReachQuestion(false, "198.51.100.7", "00:11:22:33:44:55", "eth0", "198.51.100.0/24", true);
    EXPECT_EQ(routed,
              "To reach camera 198.51.100.7 (00:11:22:33:44:55) from this computer, this adds on "
              "card eth0:\n- a temporary address in 198.51.100.0/24, the highest free one, for "
              "this computer alone;\n- a route to 198.51.100.7 alone, through that address;\n- a "
              "neighbour entry that sends what goes to 198.51.100.7 to the camera with MAC "
              "address 00:11:22:33:44:55 alone.\nThey last 10 minutes, renewed while the finder "
              "reaches the camera, and are removed at Refresh, once the camera is in the card's "
              "subnet, or when the finder ends.\npkexec will ask for an administrator password to "
              "add it.\nAdd it?      ");
    // Only one thing is added here, so the text turns to the singular ("It lasts", "is removed").
    // No address is taken, so the subnet is passed empty, and the false at the end leaves the
    // password sentence out.
    const std::string pinned =
        ReachQuestion(true, "192.0.2.10", "00:11:22:33:44:66", "eth0", "", false);
    EXPECT_EQ(pinned, "To reach camera 192.0.2.10 (00:11:22:33:44:66) from this computer, this "
                      "adds on card eth0:\n- a neighbour entry that sends what goes to 192.0.2.10 "
                      "to the camera with MAC address 00:11:22:33:44:66 alone, so that no other "
                      "camera at 192.0.2.10 gets its commands.\nIt lasts 10 minutes, renewed "
                      "while the finder reaches the camera, and is removed at Refresh, once the "
                      "camera has another address, or when the finder ends.\nAdd it?      ");
}

// The card name goes in as Latin-1 and must come out as UTF-8: the single byte 0xE9 becomes two.
TEST(ReachTexts, DeviceTextsAreLatin1AndOutcomesEndInSixSpaces)
{
    EXPECT_EQ(CannotReachText("192.0.2.10", "r\xe9seau", "no pkexec"),
              "The camera at 192.0.2.10 cannot be reached from r\u00e9seau: no pkexec      ");
    EXPECT_EQ(ReachFailedText("192.0.2.10", "eth0", "exit 3"),
              "The camera at 192.0.2.10 could not be reached from eth0: exit 3      ");
    // The flag decides what is named as lost: the neighbour entry for true here, the temporary
    // address for false in the next check.
    EXPECT_EQ(RenewFailedText(true, "192.0.2.10", "eth0", "gone"),
              "The camera at 192.0.2.10 is no longer reached from eth0: its neighbour entry could "
              "not be renewed: gone      ");
    EXPECT_EQ(RemoveFailedText(false, "192.0.2.10", "eth0", "busy"),
              "The temporary address that reaches the camera at 192.0.2.10 on eth0 could not be "
              "removed (ombrin-reach takes it away 10 minutes after its last renewal): busy      ");
}

// The brief note leaves out the card, which only the full one names. With a neighbour entry there
// is no address to go through, so that argument is empty.
TEST(ReachTexts, NotesSayHowTheCameraIsReached)
{
    const ReachNoteText pinned = ReachedNote(true, "", "eth0");
    EXPECT_EQ(pinned.brief, "Reached by its MAC address");
    EXPECT_EQ(pinned.full,
              "Reached from this computer by its MAC address, through a neighbour entry on eth0.");
    const ReachNoteText routed = ReachedNote(false, "198.51.100.254", "eth0");
    EXPECT_EQ(routed.brief, "Reached through 198.51.100.254");
    EXPECT_EQ(routed.full,
              "Reached from this computer through the temporary address 198.51.100.254 on eth0.");
}

} // namespace
