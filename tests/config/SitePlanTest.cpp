#include "SitePlan.h"

#include "CaseName.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A camera 02:00:00:00:00:0N found at 192.0.2.HOST/24 behind gateway 192.0.2.1, HTTP port 80,
// on card lan0.
ListedCamera Camera(std::uint8_t n, std::uint8_t host, bool conflict = false)
{
    ListedCamera camera;
    camera.mac = {2, 0, 0, 0, 0, n};
    camera.ip = {192, 0, 2, host};
    camera.netmask = {255, 255, 255, 0};
    camera.gateway = {192, 0, 2, 1};
    camera.httpPort = 80;
    camera.interfaceName = "lan0";
    camera.sameSubnet = true;
    camera.addressConflict = conflict;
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
        return "unchanged";
    case PlanAction::Refused:
        return "refused: " + plan.reason;
    case PlanAction::Send:
        break;
    }
    std::string text = "send";
    text += plan.setIp ? " SetIP" : "";
    text += plan.ddns ? " DDNS" : "";
    text += plan.moves ? " move" : "";
    text += plan.emptiesName ? ", empty name" : "";
    text += plan.fixesAddress ? ", fixed address" : "";
    text += ", step " + std::to_string(plan.step);
    return text;
}

struct PlanCase
{
    const char* name;
    // The site file.
    std::string file;
    std::vector<ListedCamera> cameras;
    // Each row's plan, in file order, as Described tells it.
    std::vector<std::string> expected;
};

class SitePlanTest : public testing::TestWithParam<PlanCase>
{};

TEST_P(SitePlanTest, plansEachRow)
{
    std::vector<SiteFileError> errors;
    const auto rows = ReadSiteFile(GetParam().file, errors);
    ASSERT_TRUE(rows.has_value()) << ErrorText("site.csv", errors.front());
    const SitePlan plan = PlanSite(*rows, GetParam().cameras);
    std::vector<std::string> described;
    for (const RowPlan& row : plan.rows) {
        described.push_back(Described(row));
    }
    EXPECT_EQ(described, GetParam().expected);
}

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
                 {"refused: another camera reports the same address; connect the cameras one "
                  "at a time"}},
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
