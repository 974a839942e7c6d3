/*
 * Checks how PlanSite turns the rows of a site file and a list of found cameras into a plan. Each
 * case passes its CSV text through ReadSiteFile, gives the rows, the cameras and the reach switch
 * to PlanSite, and lets Described put each planned row into one short string, so that a whole plan
 * is compared as a list of strings. The cameras come from three builders: Outside and Unplaced
 * both start from Camera and change what tells their situation apart. Refusal texts are compared
 * word for word, so rewording a reason in the planner means changing the cases too.
 */
#include "SitePlan.h"

#include "CaseName.h"
#include "FoundCamera.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A found camera on card lan0, in its subnet.
ListedCamera Camera(std::uint8_t n, std::uint8_t host, bool conflict = false)
{
    ListedCamera camera = FoundCamera(n, host);
    camera.interfaceName = "lan0";
    camera.sameSubnet = true;
    // The flag is taken from the caller, not worked out from the other cameras: a case with two
    // cameras at host 10 has to pass true for both.
    camera.addressConflict = conflict;
    return camera;
}

// The same camera heard on lan0 from outside its subnet: at 198.51.100.HOST/24, as it left the
// factory.
ListedCamera Outside(std::uint8_t n, std::uint8_t host, bool conflict = false)
{
    ListedCamera camera = Camera(n, host, conflict);
    camera.ip = {198, 51, 100, host};
    camera.gateway = {198, 51, 100, 1};
    camera.sameSubnet = false;
    return camera;
}

// A camera whose card is not known.
ListedCamera Unplaced(std::uint8_t n, std::uint8_t host, bool conflict)
{
    ListedCamera camera = Camera(n, host, conflict);
    camera.interfaceName.clear();
    // Reset, not false: an unknown subnet is a third state. With false the camera would look like
    // one heard from outside its subnet, which reach can deal with, while a sharing camera without
    // a card is refused even with reach.
    camera.sameSubnet.reset();
    return camera;
}

// One row's plan in a few words: "unchanged", "not found", "refused: REASON", or "send" with
// what it carries and its step.
std::string Described(const RowPlan& plan)
{
    switch (plan.action) {
    case PlanAction::NotFound:
        return "not found";
    case PlanAction::Unchanged:
        // A row that asks for nothing new is unchanged even for a camera outside its subnet. A
        // shared address is stricter: without reach such a row is refused although it changes
        // nothing, and with reach it is unchanged.
        return "unchanged";
    case PlanAction::Refused:
        return "refused: " + plan.reason;
    case PlanAction::Send:
        break;
    }
    std::string text = "send";
    // Name, DHCP and address cells travel in SetIP, but ddns_user does not: a row with only
    // ddns_user filled gives "send DDNS, step 0".
    text += plan.setIp ? " SetIP" : "";
    text += plan.ddns ? " DDNS" : "";
    // A move means that the camera leaves its present address. A new ip does that and so does dhcp
    // 1, but a name alone or dhcp 0 sends SetIP without a move.
    text += plan.moves ? " move" : "";
    // SetIP goes out with an empty name when the row gives none. The row with Porch lacks these
    // words, the two rows after it have them.
    text += plan.emptiesName ? ", empty name" : "";
    text += plan.fixesAddress ? ", fixed address" : "";
    // Steps order the sending: a row whose new address is still held by another camera comes one
    // step after that camera's row. With moves 10 to 11, 11 to 12 and 12 to 13 the last goes at
    // step 0, the middle at 1 and the first at 2. Rows that wait for nobody share step 0.
    text += ", step " + std::to_string(plan.step);
    // A plain send adds no words here. An address is used for cameras outside the subnet, even
    // when they share theirs; pinning is for cameras inside it that share one, so that each can be
    // set up by MAC.
    text += plan.reach == ReachWay::Address ? ", through an address"
            : plan.reach == ReachWay::Pin   ? ", pinned"
                                            : "";
    return text;
}

struct PlanCase
{
    const char* name;
    // The site file.
    std::string file;
    // May hold cameras that the file does not name. They count as well: camera 9 at host 13 blocks
    // a move to 192.0.2.13.
    std::vector<ListedCamera> cameras;
    // Each row's plan, in file order, as Described tells it.
    std::vector<std::string> expected;
    // ombrin-config apply --reach.
    bool reach = false;
};

class SitePlanTest : public testing::TestWithParam<PlanCase>
{};

TEST_P(SitePlanTest, plansEachRow)
{
    std::vector<SiteFileError> errors;
    const auto rows = ReadSiteFile(GetParam().file, errors);
    // Stops the case before *rows is read. The message is built only on failure, so errors.front()
    // is not touched for a file that parses.
    ASSERT_TRUE(rows.has_value()) << ErrorText("site.csv", errors.front());
    const SitePlan plan = PlanSite(*rows, GetParam().cameras, GetParam().reach);
    std::vector<std::string> described;
    for (const RowPlan& row : plan.rows) {
        described.push_back(Described(row));
    }
    EXPECT_EQ(described, GetParam().expected);
}

// The same columns that CameraListCsv writes. The last four cannot be set: a cell there must be
// empty or equal the camera's value, or the row is refused.
const std::string kExportHeader = "mac,ip,netmask,gateway,http_port,interface,same_subnet,"
                                  "address_conflict\n";

INSTANTIATE_TEST_SUITE_P(
    , SitePlanTest,
    testing::Values(
        PlanCase{"uneditedExportSendsNothing",
                 kExportHeader +
                     "02:00:00:00:00:01,192.0.2.10,255.255.255.0,192.0.2.1,80,lan0,1,0\n"
                     "02:00:00:00:00:02,192.0.2.11,255.255.255.0,192.0.2.1,80,lan0,1,0\n",
                 {Camera(1, 10), Camera(2, 11)},
                 {"unchanged", "unchanged"}},
        PlanCase{"oneEditedRowSendsToItsCameraOnly",
                 kExportHeader +
                     "02:00:00:00:00:01,192.0.2.10,255.255.255.0,192.0.2.1,80,lan0,1,0\n"
                     "02:00:00:00:00:02,192.0.2.111,255.255.255.0,192.0.2.1,80,lan0,1,0\n",
                 {Camera(1, 10), Camera(2, 11)},
                 {"unchanged", "send SetIP move, empty name, fixed address, step 0"}},
        PlanCase{"nameAndDhcpCellsAreChangesTheCameraCannotBeAskedFor",
                 "mac,name,dhcp\n02:00:00:00:00:01,Porch,\n02:00:00:00:00:02,,0\n"
                 "02:00:00:00:00:03,,1\n",
                 {Camera(1, 10), Camera(2, 11), Camera(3, 12)},
                 {"send SetIP, fixed address, step 0", "send SetIP, empty name, step 0",
                  "send SetIP move, empty name, step 0"}},
        PlanCase{"ddnsCellsSendDdnsOnly",
                 "mac,ddns_user,ip\n02:00:00:00:00:01,someone,\n02:00:00:00:00:02,,\n",
                 {Camera(1, 10), Camera(2, 11)},
                 {"send DDNS, step 0", "unchanged"}},
        PlanCase{"cameraNotFound",
                 "mac,ip\n02:00:00:00:00:07,192.0.2.100\n",
                 {Camera(1, 10)},
                 {"not found"}},
        PlanCase{"cameraSharingItsAddress",
                 "mac,ip\n02:00:00:00:00:01,192.0.2.100\n",
                 {Camera(1, 10, true), Camera(2, 10, true)},
                 {"refused: another camera reports the same address; give --reach to set them "
                  "up one after another by MAC, or connect the cameras one at a time"}},
        PlanCase{"cameraSharingItsAddressUnchanged",
                 kExportHeader + "02:00:00:00:00:01,192.0.2.10,,,,,,1\n",
                 {Camera(1, 10, true), Camera(2, 10, true)},
                 {"refused: another camera reports the same address; give --reach to set them "
                  "up one after another by MAC, or connect the cameras one at a time"}},
        PlanCase{"camerasSharingOneAddressPinnedEach",
                 "mac,ip\n02:00:00:00:00:01,192.0.2.101\n02:00:00:00:00:02,192.0.2.102\n"
                 "02:00:00:00:00:03,\n",
                 {Camera(1, 10, true), Camera(2, 10, true), Camera(3, 10, true)},
                 {"send SetIP move, empty name, fixed address, step 0, pinned",
                  "send SetIP move, empty name, fixed address, step 0, pinned", "unchanged"},
                 true},
        PlanCase{"cameraSharingItsAddressWhoseCardIsNotKnown",
                 "mac,ip\n02:00:00:00:00:01,192.0.2.100\n",
                 {Unplaced(1, 10, true), Unplaced(2, 10, true)},
                 {"refused: another camera reports the same address and its card is not known; "
                  "connect the cameras one at a time"},
                 true},
        PlanCase{"cameraOutsideTheSubnet",
                 "mac,ip,gateway\n02:00:00:00:00:01,192.0.2.100,192.0.2.1\n",
                 {Outside(1, 168)},
                 {"refused: the camera answered from outside the subnet of lan0; give --reach to "
                  "reach it through a temporary address"}},
        PlanCase{"cameraOutsideTheSubnetUnchanged",
                 kExportHeader + "02:00:00:00:00:01,198.51.100.168,,,,lan0,0,0\n",
                 {Outside(1, 168)},
                 {"unchanged"}},
        PlanCase{"cameraOutsideTheSubnetReached",
                 "mac,ip,gateway\n02:00:00:00:00:01,192.0.2.100,192.0.2.1\n",
                 {Outside(1, 168), Camera(2, 10)},
                 {"send SetIP move, empty name, fixed address, step 0, through an address"},
                 true},
        PlanCase{"camerasSharingAnAddressOutsideTheSubnetReached",
                 "mac,ip,gateway\n02:00:00:00:00:01,192.0.2.101,192.0.2.1\n"
                 "02:00:00:00:00:02,192.0.2.102,192.0.2.1\n",
                 {Outside(1, 168, true), Outside(2, 168, true)},
                 {"send SetIP move, empty name, fixed address, step 0, through an address",
                  "send SetIP move, empty name, fixed address, step 0, through an address"},
                 true},
        PlanCase{"reachSendsNothingToACameraThatHasItAll",
                 "mac,ip\n02:00:00:00:00:01,198.51.100.168\n",
                 {Outside(1, 168)},
                 {"unchanged"},
                 true},
        PlanCase{"changedHttpPort",
                 kExportHeader + "02:00:00:00:00:01,,,,8080,,,\n",
                 {Camera(1, 10)},
                 {"refused: http_port 8080 is not the camera's 80: no command changes it"}},
        PlanCase{"changedInterface",
                 kExportHeader + "02:00:00:00:00:01,,,,,eth9,,\n",
                 {Camera(1, 10)},
                 {"refused: interface eth9 is not the camera's lan0: no command changes it"}},
        PlanCase{"changedSameSubnet",
                 kExportHeader + "02:00:00:00:00:01,,,,,,0,\n",
                 {Camera(1, 10)},
                 {"refused: same_subnet 0 is not the camera's 1: no command changes it"}},
        PlanCase{"changedAddressConflict",
                 kExportHeader + "02:00:00:00:00:01,,,,,,,1\n",
                 {Camera(1, 10)},
                 {"refused: address_conflict 1 is not the camera's 0: no command changes it"}},
        // Cells left empty keep the camera's values, and those are judged with the row's.
        PlanCase{"broadcastAddressOfTheKeptNetmask",
                 "mac,ip\n02:00:00:00:00:01,192.0.2.255\n",
                 {Camera(1, 10)},
                 {"refused: IP address 192.0.2.255 is the broadcast address of its subnet"}},
        PlanCase{"keptGatewayOutsideTheNewSubnet",
                 "mac,ip\n02:00:00:00:00:01,10.0.0.5\n",
                 {Camera(1, 10)},
                 {"refused: Gateway 192.0.2.1 is outside the IP address's subnet"}},
        PlanCase{"unspecifiedAddress",
                 "mac,ip\n02:00:00:00:00:01,0.0.0.0\n",
                 {Camera(1, 10)},
                 {"refused: IP address 0.0.0.0 is not a host address"}},
        PlanCase{"moveOntoACameraOutsideTheFile",
                 "mac,ip\n02:00:00:00:00:01,192.0.2.13\n",
                 {Camera(1, 10), Camera(9, 13)},
                 {"refused: camera 02:00:00:00:00:09 answers at 192.0.2.13 and stays there"}},
        PlanCase{"moveOntoACameraOfTheFileThatStays",
                 "mac,ip,name\n02:00:00:00:00:01,192.0.2.11,\n02:00:00:00:00:02,,Porch\n",
                 {Camera(1, 10), Camera(2, 11)},
                 {"refused: camera 02:00:00:00:00:02 answers at 192.0.2.11 and stays there",
                  "send SetIP, fixed address, step 0"}},
        PlanCase{
            "moveOntoACameraThatIsRefused",
            "mac,ip,http_port\n02:00:00:00:00:01,192.0.2.11,\n02:00:00:00:00:02,192.0.2.50,81\n",
            {Camera(1, 10), Camera(2, 11)},
            {"refused: camera 02:00:00:00:00:02 answers at 192.0.2.11 and stays there",
             "refused: http_port 81 is not the camera's 80: no command changes it"}},
        // Each camera goes once the one holding its new address has left it.
        PlanCase{"chainIsOrdered",
                 "mac,ip\n02:00:00:00:00:01,192.0.2.11\n02:00:00:00:00:02,192.0.2.12\n"
                 "02:00:00:00:00:03,192.0.2.13\n",
                 {Camera(1, 10), Camera(2, 11), Camera(3, 12)},
                 {"send SetIP move, empty name, fixed address, step 2",
                  "send SetIP move, empty name, fixed address, step 1",
                  "send SetIP move, empty name, fixed address, step 0"}},
        PlanCase{"moveOntoACameraLeavingForDhcp",
                 "mac,ip,dhcp\n02:00:00:00:00:01,192.0.2.11,0\n02:00:00:00:00:02,,1\n",
                 {Camera(1, 10), Camera(2, 11)},
                 {"send SetIP move, empty name, step 1", "send SetIP move, empty name, step 0"}},
        PlanCase{"swapIsRefused",
                 "mac,ip\n02:00:00:00:00:01,192.0.2.11\n02:00:00:00:00:02,192.0.2.10\n"
                 "02:00:00:00:00:03,192.0.2.100\n",
                 {Camera(1, 10), Camera(2, 11), Camera(3, 12)},
                 {"refused: the moves of lines 2 and 3 go round in a cycle: no camera can leave "
                  "first; give one of them a free address in a run of its own",
                  "refused: the moves of lines 2 and 3 go round in a cycle: no camera can leave "
                  "first; give one of them a free address in a run of its own",
                  "send SetIP move, empty name, fixed address, step 0"}},
        PlanCase{"rotationIsRefused",
                 "mac,ip\n02:00:00:00:00:01,192.0.2.11\n02:00:00:00:00:02,192.0.2.12\n"
                 "02:00:00:00:00:03,192.0.2.10\n",
                 {Camera(1, 10), Camera(2, 11), Camera(3, 12)},
                 {"refused: the moves of lines 2, 3 and 4 go round in a cycle: no camera can "
                  "leave first; give one of them a free address in a run of its own",
                  "refused: the moves of lines 2, 3 and 4 go round in a cycle: no camera can "
                  "leave first; give one of them a free address in a run of its own",
                  "refused: the moves of lines 2, 3 and 4 go round in a cycle: no camera can "
                  "leave first; give one of them a free address in a run of its own"}}),
    CaseName());

} // namespace
