#include "CaseName.h"
#include "LoopbackTcpPort.h"
#include "ScriptedHttpServer.h"
#include "SiteApply.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Reply = ScriptedHttpServer::Reply;

const std::string kDdnsReply = DeclaredReply("Enable = 0\nUser = alice\nPass = \nDomainName = \n"
                                             "Proxy = \nProxyUser = \nProxyPass = \nInfo = \n");
const std::string kCredentialsAsked =
    "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n"
    "Content-Length: 0\r\n\r\n";
#ifdef _WIN32
// WinINet does not tell a refused connection from an unreachable camera.
const std::string kRefusedCause = "The camera at CAMERA could not be connected to.";
#else
const std::string kRefusedCause = "The camera at CAMERA refused the connection.";
#endif

struct SendCase
{
    const char* name;
    // The site file; its one row, for the camera 02:00:00:00:00:01 found at the server, has
    // either DDNS cells or Network settings.
    std::string file;
    // The server's replies in turn; none: nothing listens at the camera's port.
    std::vector<Reply> replies{};
    RowOutcome outcome = RowOutcome::Set;
    // The result's message and cause; CAMERA stands for the camera's address and port.
    std::string message{};
    std::string cause{};
    bool mayHaveMoved = false;
    // The paths the camera was sent, in order.
    std::vector<std::string> paths{};
};

class SendRowTest : public testing::TestWithParam<SendCase>
{};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// One row through the windows' commands to a device on loopback: what is taken, what the camera
// already had, and every failure with the windows' message and its cause.
TEST_P(SendRowTest, sendsTheRowAndJudgesTheOutcome)
{
    const SendCase& c = GetParam();
    std::vector<SiteFileError> errors;
    const auto rows = ReadSiteFile(c.file, errors);
    ASSERT_TRUE(rows.has_value()) << ErrorText("site.csv", errors.front());
    const SiteRow& row = rows->front();

    std::optional<ScriptedHttpServer> server;
    LoopbackTcpPort closedPort;
    if (!c.replies.empty()) {
        server.emplace(c.replies);
    }
    const std::string baseUrl = server ? server->BaseUrl() : closedPort.BaseUrl();
    ListedCamera found;
    found.mac = {2, 0, 0, 0, 0, 1};
    found.ip = {127, 0, 0, 1};
    found.netmask = {255, 0, 0, 0};
    found.httpPort = std::stoi(baseUrl.substr(baseUrl.rfind(':') + 1));
    // Planned by hand: the plan refuses loopback addresses, where this test's camera is.
    RowPlan plan;
    plan.action = PlanAction::Send;
    plan.camera = found;
    plan.ddns = row.ChangesDdns();
    plan.setIp = !plan.ddns;
    plan.ip = row.ip.value_or(found.ip);
    plan.netmask = found.netmask;
    plan.moves = plan.ip != found.ip;

    RowResult result;
    SendRow(row, plan, Credentials{"admin", "secret"}, result);

    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(c.outcome));
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.cause, Replaced(c.cause, "CAMERA", baseUrl.substr(7)));
    EXPECT_EQ(result.mayHaveMoved, c.mayHaveMoved);
    if (server) {
        std::vector<std::string> paths;
        for (const std::string& target : server->Targets()) {
            paths.push_back(target.substr(0, target.find('?')));
        }
        // A refused request is asked again with the credentials.
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        EXPECT_EQ(paths, c.paths);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , SendRowTest,
    testing::Values(
        SendCase{.name = "nameIsSet",
                 .file = "mac,name\n02:00:00:00:00:01,Porch\n",
                 .replies = {Reply{}},
                 .paths = {"/Cmd.cgi"}},
        SendCase{.name = "ddnsValuesTheCameraHasSendNoSetDdns",
                 .file = "mac,ddns_user,ddns_enable\n02:00:00:00:00:01,alice,no\n",
                 .replies = {Reply{.bytes = kDdnsReply}},
                 .outcome = RowOutcome::Unchanged,
                 .paths = {"/GetDDNS.cgi"}},
        SendCase{.name = "changedDdnsValueIsSentOverTheCameras",
                 .file = "mac,ddns_enable\n02:00:00:00:00:01,yes\n",
                 .replies = {Reply{.bytes = kDdnsReply}, Reply{}},
                 .paths = {"/GetDDNS.cgi", "/SetDDNS.cgi"}},
        SendCase{.name = "credentialsRefusedAtSetIp",
                 .file = "mac,name\n02:00:00:00:00:01,Porch\n",
                 .replies = {Reply{.bytes = kCredentialsAsked}},
                 .outcome = RowOutcome::Failed,
                 .message = "Save setting Error!",
                 .cause = "The camera at CAMERA did not accept the user name and password.",
                 .paths = {"/Cmd.cgi"}},
        SendCase{.name = "credentialsRefusedAtGetDdns",
                 .file = "mac,ddns_user\n02:00:00:00:00:01,bob\n",
                 .replies = {Reply{.bytes = kCredentialsAsked}},
                 .outcome = RowOutcome::Failed,
                 .message = "Can't connect ZORuz Server!",
                 .cause = "The camera at CAMERA did not accept the user name and password.",
                 .paths = {"/GetDDNS.cgi"}},
        SendCase{.name = "httpStatus",
                 .file = "mac,name\n02:00:00:00:00:01,Porch\n",
                 .replies = {Reply{.bytes = DeclaredReply("busy\n", 503)}},
                 .outcome = RowOutcome::Failed,
                 .message = "Save setting Error!",
                 .cause = "The camera at CAMERA answered with HTTP status 503.",
                 .paths = {"/Cmd.cgi"}},
        SendCase{.name = "connectionRefused",
                 .file = "mac,name\n02:00:00:00:00:01,Porch\n",
                 .outcome = RowOutcome::Failed,
                 .message = "Save setting Error!",
                 .cause = kRefusedCause},
        // Only a new probe can tell whether the camera moved before it could answer.
        SendCase{.name = "moveWhoseConnectionDropsMayHaveMoved",
                 .file = "mac,ip\n02:00:00:00:00:01,127.0.0.2\n",
                 .replies = {Reply{.bytes = ""}},
                 .outcome = RowOutcome::Failed,
                 .message = "Save setting Error!",
                 .cause = "The camera at CAMERA sent a reply that could not be read.",
                 .mayHaveMoved = true,
                 .paths = {"/Cmd.cgi"}},
        SendCase{.name = "setIpThatMovesNothingHasFailedWhenItDrops",
                 .file = "mac,name\n02:00:00:00:00:01,Porch\n",
                 .replies = {Reply{.bytes = ""}},
                 .outcome = RowOutcome::Failed,
                 .message = "Save setting Error!",
                 .cause = "The camera at CAMERA sent a reply that could not be read.",
                 .paths = {"/Cmd.cgi"}}),
    CaseName());

} // namespace
