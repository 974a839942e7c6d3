#include "AuthChallenges.h"
#include "CameraCredentials.h"
#include "CaseName.h"
#include "DigestAnswer.h"
#include "RequestJob.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"

#include <algorithm>
#include <gtest/gtest.h>

// Kept credentials follow the camera (its MAC address), not the address it answers at, with
// Basic and with Digest authentication.
namespace {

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

std::string Unauthorized(const std::string& challenge)
{
    return "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: " + challenge +
           "\r\nContent-Length: 0\r\n\r\n";
}

// The request's "Authorization: Digest" answer, read as the parameters of a challenge.
std::optional<AuthChallenge> DigestAnswerOf(const std::string& request)
{
    const std::string name = "\r\nAuthorization: ";
    const std::size_t start = request.find(name);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t value = start + name.size();
    const AuthChallenges read =
        ReadAuthChallenges({request.substr(value, request.find("\r\n", value) - value)});
    if (read.challenges.size() != 1 || !read.challenges.front().Is("Digest")) {
        return std::nullopt;
    }
    return read.challenges.front();
}

// "GET <target> HTTP/1.0": the target as sent.
std::string TargetOf(const std::string& request)
{
    const std::size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// Whether the request answers a Digest challenge on `nonce` with the camera's password, for the
// target of its own request line.
bool AnswersDigest(const std::string& request, const Camera& camera, const std::string& nonce)
{
    const std::optional<AuthChallenge> answer = DigestAnswerOf(request);
    if (!answer || answer->Param("nonce") != nonce ||
        answer->Param("username") != camera.credentials.user ||
        answer->Param("uri") != TargetOf(request)) {
        return false;
    }
    DigestChallenge challenge;
    challenge.realm = answer->Param("realm").value_or("");
    challenge.nonce = nonce;
    challenge.qopAuth = answer->Param("qop") == "auth";
    const std::string cnonce(answer->Param("cnonce").value_or(""));
    const auto count = static_cast<std::uint32_t>(
        std::stoul(std::string(answer->Param("nc").value_or("1")), nullptr, 16));
    const DigestAnswer expected =
        AnswerDigest(challenge, camera.credentials, {"GET", TargetOf(request), cnonce, count});
    const std::string response =
        "response=\"" + std::string(answer->Param("response").value_or("")) + "\"";
    return expected.error.empty() && expected.credentials.find(response) != std::string::npos;
}

struct Scheme
{
    std::string name;
    std::string challenge;
};

const std::string kDigestNonce = "0a4f113b0a4f113b";

class CredentialsByCamera : public testing::TestWithParam<Scheme>
{
protected:
    void SetUp() override { ForgetAllCameraCredentials(); }
    void TearDown() override { ForgetAllCameraCredentials(); }

    // One request to `camera` at `server`, which asks for credentials first, as a camera does.
    bool Ask(const Camera& camera, ScriptedHttpServer& server)
    {
        server.Challenge(kPath, Unauthorized(GetParam().challenge));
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

    bool Carries(const std::vector<std::string>& requests, const Camera& camera) const
    {
        return std::any_of(requests.begin(), requests.end(), [&](const std::string& request) {
            return GetParam().name == "Digest"
                       ? AnswersDigest(request, camera, kDigestNonce)
                       : request.find(camera.authorization) != std::string::npos;
        });
    }

    ScriptedCredentialsPrompt prompt{{kFirst.credentials, kSecond.credentials}};
};

TEST_P(CredentialsByCamera, TwoCamerasTakingTurnsAtOneAddressEachGetOnlyTheirOwn)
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

TEST_P(CredentialsByCamera, MovedCameraKeepsItsCredentialsAtItsNewAddress)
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
TEST_P(CredentialsByCamera, RequestForNoCameraKeepsNothing)
{
    ScriptedHttpServer address;
    ASSERT_TRUE(Ask({"", kFirst.credentials, kFirst.authorization}, address));
    Credentials kept;
    EXPECT_FALSE(FindCameraCredentials("", kept));
    EXPECT_EQ(prompt.Asked(), 1);
}

INSTANTIATE_TEST_SUITE_P(Scheme, CredentialsByCamera,
                         testing::Values(Scheme{"Basic", "Basic realm=\"ipcam\""},
                                         Scheme{"Digest",
                                                "Digest realm=\"ipcam\", qop=\"auth\", nonce=\"" +
                                                    kDigestNonce + "\", opaque=\"o\""}),
                         CaseName());

// A camera that finds the nonce of a right answer too old says so with stale=true and a new
// nonce: the answer goes again on the new nonce, and the user is not asked again.
TEST(DigestByCamera, StaleNonceIsAnsweredAgainWithoutAsking)
{
    ForgetAllCameraCredentials();
    ScriptedHttpServer camera;
    camera.Challenge(kPath, Unauthorized("Digest realm=\"ipcam\", qop=\"auth\", nonce=\"old\""));
    camera.Script(kPath, {Unauthorized("Digest realm=\"ipcam\", qop=\"auth\", nonce=\"new\", "
                                       "stale=true")});
    ScriptedCredentialsPrompt prompt{{kFirst.credentials}};
    RequestJob job(512, prompt);
    job.cameraMac = kFirst.mac;
    ASSERT_TRUE(job.SendCommand(camera.Url(kPath)));
    EXPECT_EQ(prompt.Asked(), 1);
    const std::vector<std::string> requests = camera.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(AnswersDigest(requests.back(), kFirst, "new"));
    ForgetAllCameraCredentials();
}

// A camera that calls every answer stale is answered again on each new nonce only three times
// in a row; then its refusal stands, and the user is asked again, told the last was refused.
TEST(DigestByCamera, StaleNonceAnsweredAgainOnlyThreeTimesInARow)
{
    ForgetAllCameraCredentials();
    ScriptedHttpServer camera;
    camera.Challenge(kPath, Unauthorized("Digest realm=\"ipcam\", qop=\"auth\", nonce=\"n0\""));
    const std::vector<std::string> nonces = {"n1", "n2", "n3", "n4"};
    for (const std::string& nonce : nonces) {
        camera.Script(kPath, {Unauthorized("Digest realm=\"ipcam\", qop=\"auth\", nonce=\"" +
                                           nonce + "\", stale=true")});
    }
    ScriptedCredentialsPrompt prompt{{kFirst.credentials, kFirst.credentials}};
    RequestJob job(512, prompt);
    job.cameraMac = kFirst.mac;
    ASSERT_TRUE(job.SendCommand(camera.Url(kPath)));
    EXPECT_EQ(prompt.Refusals(), (std::vector<bool>{false, true}));
    // The first bare, then an answer on each nonce in turn, the last after the second prompt.
    const std::vector<std::string> requests = camera.Requests();
    ASSERT_EQ(requests.size(), 2 + nonces.size());
    EXPECT_TRUE(AnswersDigest(requests[1], kFirst, "n0"));
    for (std::size_t at = 0; at < nonces.size(); ++at) {
        EXPECT_TRUE(AnswersDigest(requests[2 + at], kFirst, nonces[at])) << nonces[at];
    }
    ForgetAllCameraCredentials();
}

} // namespace
