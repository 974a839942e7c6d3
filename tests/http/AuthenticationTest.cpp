#include "CaseName.h"
#include "HttpGetClient.h"
#include "LighttpdServer.h"
#include "ScriptedCredentialsPrompt.h"

#include <gtest/gtest.h>

namespace {

const Credentials kRight{LighttpdServer::kUser, LighttpdServer::kPassword};
const Credentials kWrong{LighttpdServer::kUser, "not it"};

struct AuthCase
{
    std::string name;
    std::string path;
    std::deque<std::optional<Credentials>> answers;
    int expectedResult;
    std::string expectedBody;
    int expectedPrompts;
};

class Authentication : public testing::TestWithParam<AuthCase>
{
protected:
    static void SetUpTestSuite() { server = new LighttpdServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static LighttpdServer* server;
};

LighttpdServer* Authentication::server = nullptr;

TEST_P(Authentication, RealServerAcceptsWhatTheUserTyped)
{
    const AuthCase& c = GetParam();
    ASSERT_TRUE(server->Running()) << server->Failure();
    ScriptedCredentialsPrompt prompt(c.answers);
    HttpGetClient client(prompt);
    std::string body = "before";
    std::atomic<bool> armed{true};

    EXPECT_EQ(client.Get(server->Url(c.path), body, armed), c.expectedResult) << client.ErrorText();
    EXPECT_EQ(body, c.expectedBody);
    EXPECT_EQ(prompt.Asked(), c.expectedPrompts);
    EXPECT_EQ(prompt.LastRealm(), LighttpdServer::kRealm);
    EXPECT_TRUE(armed);
}

INSTANTIATE_TEST_SUITE_P(
    HttpGetClient, Authentication,
    testing::Values(
        AuthCase{"BasicWithTheRightPassword", "/basic/status.cgi", {kRight}, GetOk, "basic ok", 1},
        AuthCase{
            "DigestWithTheRightPassword", "/digest/status.cgi", {kRight}, GetOk, "digest ok", 1},
        AuthCase{"BasicAfterOneTypingMistake",
                 "/basic/status.cgi",
                 {kWrong, kRight},
                 GetOk,
                 "basic ok",
                 2},
        AuthCase{"DigestAfterOneTypingMistake",
                 "/digest/status.cgi",
                 {kWrong, kRight},
                 GetOk,
                 "digest ok",
                 2},
        AuthCase{"BasicWrongThreeTimes",
                 "/basic/status.cgi",
                 {kWrong, kWrong, kWrong},
                 GetAuthFailed,
                 "before",
                 3},
        AuthCase{"DigestWrongThreeTimes",
                 "/digest/status.cgi",
                 {kWrong, kWrong, kWrong},
                 GetAuthFailed,
                 "before",
                 3},
        AuthCase{
            "DigestCancelled", "/digest/status.cgi", {std::nullopt}, GetAuthFailed, "before", 1}),
    CaseName());

} // namespace
