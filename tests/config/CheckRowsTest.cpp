/*
 * Checks the verdict and the report line that a sent row gets once the network has been probed
 * again. A case's text goes through ReadSiteFile, PlanSite and PlannedResults as real input would,
 * against a hand-made list of found cameras. Nothing is sent: the test writes the outcome of the
 * sending into the result itself. CheckRows then weighs that result against the cameras heard
 * afterwards, and the text from ReportLines is compared whole.
 */
#include "ApplyReport.h"
#include "CaseName.h"
#include "FoundCamera.h"
#include "SiteApply.h"

#include <gtest/gtest.h>

namespace {

// The cases below fill this by position, so a new field belongs at the end with a default. That is
// why shared comes last: cases without a shared address leave it out.
struct CheckCase
{
    const char* name;
    // One row for the camera 02:00:00:00:00:01, found at 192.0.2.10.
    std::string file;
    // SetIP was taken, or ended with a dropped connection.
    bool dropped = false;
    // The cameras the new probe heard.
    std::vector<ListedCamera> after{};
    // The report's line for the row.
    std::string line;
    // The camera shared its address with 02:00:00:00:00:09 inside lan0's subnet when it was
    // found, and the row was sent with --reach.
    bool shared = false;
};

// Needs no set-up of its own; it only ties the case type to the parameterised test.
class CheckRowsTest : public testing::TestWithParam<CheckCase>
{};

// The check judges each sent row by what a new probe heard, never by what was sent.
TEST_P(CheckRowsTest, judgesTheRowByTheNewProbe)
{
    const CheckCase& c = GetParam();
    std::vector<SiteFileError> errors;
    const auto rows = ReadSiteFile(c.file, errors);
    // Must stop the test, as rows is dereferenced below. The message is built only on failure, so
    // errors.front() is not touched when the file was read.
    ASSERT_TRUE(rows.has_value()) << ErrorText("site.csv", errors.front());
    std::vector<ListedCamera> found{FoundCamera(1, 10)};
    if (c.shared) {
        found.push_back(FoundCamera(9, 10));
        for (ListedCamera& camera : found) {
            camera.interfaceName = "lan0";
            camera.sameSubnet = true;
            camera.addressConflict = true;
        }
    }
    // The shared flag is passed on as the permission to reach a camera by its MAC, so the conflict
    // set up above and the leave to send in spite of it go together.
    const SitePlan plan = PlanSite(*rows, found, c.shared);
    // A row the plan had refused or skipped would make the verdict below meaningless; the plan's
    // reason shows up in the failure.
    ASSERT_EQ(plan.rows.front().action, PlanAction::Send) << plan.rows.front().reason;
    std::vector<RowResult> results = PlannedResults(*rows, plan, false);
    // A reference, so the outcome set below lands in the vector that CheckRows is given.
    RowResult& sent = results.front();
    sent.outcome = c.dropped ? RowOutcome::Failed : RowOutcome::Set;
    if (c.dropped) {
        sent.message = "Save setting Error!";
        sent.cause = "The camera at 192.0.2.10 sent a reply that could not be read.";
        sent.mayHaveMoved = true;
    }

    // Corrects the results in place; the report below is made from the same vector.
    CheckRows({0}, plan, c.after, results);

    EXPECT_EQ(ReportLines(results), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    , CheckRowsTest,
    testing::Values(
        CheckCase{"seenAtItsNewAddress",
                  "mac,ip,name\n02:00:00:00:00:01,192.0.2.110,Porch\n",
                  false,
                  {FoundCamera(1, 110), FoundCamera(2, 11)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.110 moved; the address is made fixed\n"},
        CheckCase{"notSeen",
                  "mac,ip,name\n02:00:00:00:00:01,192.0.2.110,Porch\n",
                  false,
                  {},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.110 sent, not seen at the new address; "
                  "the address is made fixed\n"},
        CheckCase{"seenAtItsOldAddress",
                  "mac,ip,name\n02:00:00:00:00:01,192.0.2.110,Porch\n",
                  false,
                  {FoundCamera(1, 10)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.110 sent, not seen at the new address; "
                  "the address is made fixed\n"},
        CheckCase{"droppedConnectionAndSeenAtItsNewAddress",
                  "mac,ip,name\n02:00:00:00:00:01,192.0.2.110,Porch\n",
                  true,
                  {FoundCamera(1, 110)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.110 moved; the address is made fixed\n"},
        CheckCase{"droppedConnectionAndNotSeen",
                  "mac,ip,name\n02:00:00:00:00:01,192.0.2.110,Porch\n",
                  true,
                  {FoundCamera(1, 10)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.110 failed: Save setting Error! The "
                  "camera at 192.0.2.10 sent a reply that could not be read.\n"},
        CheckCase{"dhcpSeenAtAnotherAddress",
                  "mac,dhcp,name\n02:00:00:00:00:01,1,Porch\n",
                  false,
                  {FoundCamera(1, 77)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.77 moved\n"},
        CheckCase{"dhcpSeenAtTheSameAddress",
                  "mac,dhcp,name\n02:00:00:00:00:01,1,Porch\n",
                  false,
                  {FoundCamera(1, 10)},
                  "02:00:00:00:00:01 192.0.2.10 dhcp sent; new address not known yet\n"},
        CheckCase{"sharesItsNewAddressWithAnotherMac",
                  "mac,ip,name\n02:00:00:00:00:01,192.0.2.110,Porch\n",
                  false,
                  {FoundCamera(1, 110), FoundCamera(9, 110)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.110 failed: camera 02:00:00:00:00:09 "
                  "answers at 192.0.2.110 too\n"},
        CheckCase{"nameSetWhereItStands",
                  "mac,name\n02:00:00:00:00:01,Porch\n",
                  false,
                  {FoundCamera(1, 10)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.10 set; the address is made fixed\n"},
        CheckCase{"nameSetWhereAnotherMacAnswersToo",
                  "mac,name\n02:00:00:00:00:01,Porch\n",
                  false,
                  {FoundCamera(1, 10), FoundCamera(9, 10)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.10 failed: camera 02:00:00:00:00:09 "
                  "answers at 192.0.2.10 too\n"},
        CheckCase{"nameSetOnACameraThatSharedItsAddressBefore",
                  "mac,name\n02:00:00:00:00:01,Porch\n",
                  false,
                  {FoundCamera(1, 10), FoundCamera(9, 10)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.10 set; the address is made fixed; "
                  "reached by its MAC through a neighbour entry on lan0, removed after\n",
                  true},
        CheckCase{"movedOffASharedAddress",
                  "mac,ip,name\n02:00:00:00:00:01,192.0.2.110,Porch\n",
                  false,
                  {FoundCamera(1, 110), FoundCamera(9, 10)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.110 moved; the address is made fixed; "
                  "reached by its MAC through a neighbour entry on lan0, removed after\n",
                  true},
        CheckCase{"movedOffASharedAddressOntoAnotherMac",
                  "mac,ip,name\n02:00:00:00:00:01,192.0.2.110,Porch\n",
                  false,
                  {FoundCamera(1, 110), FoundCamera(8, 110), FoundCamera(9, 10)},
                  "02:00:00:00:00:01 192.0.2.10 192.0.2.110 failed: camera 02:00:00:00:00:08 "
                  "answers at 192.0.2.110 too\n",
                  true}),
    CaseName());

} // namespace
