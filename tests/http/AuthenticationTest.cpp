#include "CameraCredentials.h"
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
    // For each prompt: whether it said that the server had refused what was typed.
    std::vector<bool> expectedRefusals;
};

class Authentication : public testing::TestWithParam<AuthCase>
{
protected:
    // Credentials a case typed are not offered to the next one.
    void SetUp() override { ForgetAllCameraCredentials(); }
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
    EXPECT_EQ(prompt.Refusals(), c.expectedRefusals);
    EXPECT_EQ(prompt.LastRealm(), LighttpdServer::kRealm);
    EXPECT_TRUE(armed);
}

// What the camera accepted is offered again at once, by a new client for the same camera,
// without a prompt; what it refused is not kept.
TEST_F(Authentication, AcceptedCredentialsAreOfferedBeforeAsking)
{
    ASSERT_TRUE(server->Running()) << server->Failure();
    const auto get = [](CredentialsPrompt& prompt, const std::string& url) {
        HttpGetClient client(prompt);
        client.SetCameraMac("00:11:22:33:44:55");
        std::atomic<bool> armed{true};
        std::string body;
        return client.Get(url, body, armed);
    };
    for (const std::string path : {"/basic/status.cgi", "/digest/status.cgi"}) {
        ForgetAllCameraCredentials();
        ScriptedCredentialsPrompt wrongOnly({kWrong});
        EXPECT_EQ(get(wrongOnly, server->Url(path)), GetAuthFailed);
        ScriptedCredentialsPrompt typing({kRight});
        EXPECT_EQ(get(typing, server->Url(path)), GetOk);
        EXPECT_EQ(typing.Asked(), 1) << path;
        ScriptedCredentialsPrompt nobody;
        EXPECT_EQ(get(nobody, server->Url(path)), GetOk);
        EXPECT_EQ(nobody.Asked(), 0) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(HttpGetClient, Authentication,
                         testing::Values(AuthCase{"BasicWithTheRightPassword",
                                                  "/basic/status.cgi",
                                                  {kRight},
                                                  GetOk,
                                                  "basic ok",
                                                  1,
                                                  {false}},
                                         AuthCase{"DigestWithTheRightPassword",
                                                  "/digest/status.cgi",
                                                  {kRight},
                                                  GetOk,
                                                  "digest ok",
                                                  1,
                                                  {false}},
                                         AuthCase{"BasicAfterOneTypingMistake",
                                                  "/basic/status.cgi",
                                                  {kWrong, kRight},
                                                  GetOk,
                                                  "basic ok",
                                                  2,
                                                  {false, true}},
                                         AuthCase{"DigestAfterOneTypingMistake",
                                                  "/digest/status.cgi",
                                                  {kWrong, kRight},
                                                  GetOk,
                                                  "digest ok",
                                                  2,
                                                  {false, true}},
                                         AuthCase{"BasicWrongThreeTimes",
                                                  "/basic/status.cgi",
                                                  {kWrong, kWrong, kWrong},
                                                  GetAuthFailed,
                                                  "before",
                                                  3,
                                                  {false, true, true}},
                                         AuthCase{"DigestWrongThreeTimes",
                                                  "/digest/status.cgi",
                                                  {kWrong, kWrong, kWrong},
                                                  GetAuthFailed,
                                                  "before",
                                                  3,
                                                  {false, true, true}},
                                         AuthCase{"DigestCancelled",
                                                  "/digest/status.cgi",
                                                  {std::nullopt},
                                                  GetAuthFailed,
                                                  "before",
                                                  1,
                                                  {false}}),
                         CaseName());

} // namespace
