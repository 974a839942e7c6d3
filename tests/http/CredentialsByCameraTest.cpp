#include "CameraCredentials.h"
#include "RequestJob.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"

#include <algorithm>
#include <gtest/gtest.h>

// Kept credentials follow the camera (its MAC address), not the address it answers at.
namespace {

const std::string kUnauthorized =
    "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"ipcam\"\r\n\r\n";
const std::string kPath = "/get_status.cgi";

struct Camera
{
    std::string mac;
    Credentials credentials;
    // The header that carries them with Basic authentication.
    std::string authorization;
};

const Camera kFirst{"00:11:22:33:44:01",
                    {"admin", "first-secret"},
                    "Authorization: Basic YWRtaW46Zmlyc3Qtc2VjcmV0"};
const Camera kSecond{"00:11:22:33:44:02",
                     {"admin", "second-secret"},
                     "Authorization: Basic YWRtaW46c2Vjb25kLXNlY3JldA=="};

class CredentialsByCamera : public testing::Test
{
protected:
    void SetUp() override { ForgetAllCameraCredentials(); }
    void TearDown() override { ForgetAllCameraCredentials(); }

    // One request to `camera` at `server`, which asks for credentials first, as a camera does.
    bool Ask(const Camera& camera, ScriptedHttpServer& server)
    {
        server.Script(kPath, {kUnauthorized});
        RequestJob job(512, prompt);
        job.cameraMac = camera.mac;
        return job.SendCommand(server.Url(kPath));
    }

    // The requests from the `from`th on.
    static std::vector<std::string> RequestsFrom(const ScriptedHttpServer& server, std::size_t from)
    {
        const std::vector<std::string> all = server.Requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }

    static bool Carries(const std::vector<std::string>& requests, const Camera& camera)
    {
        return std::any_of(requests.begin(), requests.end(), [&](const std::string& request) {
            return request.find(camera.authorization) != std::string::npos;
        });
    }

    ScriptedCredentialsPrompt prompt{{kFirst.credentials, kSecond.credentials}};
};

TEST_F(CredentialsByCamera, TwoCamerasTakingTurnsAtOneAddressEachGetOnlyTheirOwn)
{
    ScriptedHttpServer address;

    ASSERT_TRUE(Ask(kFirst, address));
    EXPECT_EQ(prompt.Asked(), 1);
    EXPECT_TRUE(Carries(address.Requests(), kFirst));

    // Another camera now answers at the same address: it is asked for, never sent, the first
    // camera's password.
    std::size_t seen = address.Requests().size();
    ASSERT_TRUE(Ask(kSecond, address));
    EXPECT_EQ(prompt.Asked(), 2);
    EXPECT_FALSE(Carries(RequestsFrom(address, seen), kFirst));
    EXPECT_TRUE(Carries(RequestsFrom(address, seen), kSecond));

    // The first camera back at that address gets its own again, without a prompt.
    seen = address.Requests().size();
    ASSERT_TRUE(Ask(kFirst, address));
    EXPECT_EQ(prompt.Asked(), 2);
    EXPECT_FALSE(Carries(RequestsFrom(address, seen), kSecond));
    EXPECT_TRUE(Carries(RequestsFrom(address, seen), kFirst));
}

TEST_F(CredentialsByCamera, MovedCameraKeepsItsCredentialsAtItsNewAddress)
{
    ScriptedHttpServer before;
    ASSERT_TRUE(Ask(kFirst, before));
    EXPECT_EQ(prompt.Asked(), 1);

    ScriptedHttpServer after;
    ASSERT_TRUE(Ask(kFirst, after));
    EXPECT_EQ(prompt.Asked(), 1);
    EXPECT_TRUE(Carries(after.Requests(), kFirst));
}

// A request for no camera in particular neither offers nor keeps credentials.
TEST_F(CredentialsByCamera, RequestForNoCameraKeepsNothing)
{
    ScriptedHttpServer address;
    ASSERT_TRUE(Ask({"", kFirst.credentials, kFirst.authorization}, address));
    Credentials kept;
    EXPECT_FALSE(FindCameraCredentials("", kept));
    EXPECT_EQ(prompt.Asked(), 1);
}

} // namespace
