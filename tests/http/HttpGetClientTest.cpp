/*
 * Drives HttpGetClient against a scripted local server and checks what each exchange leaves
 * behind. A table row gives the server's replies and the answers to the credentials prompt, then
 * the expected result code, body, request count and prompt count; one test body runs all the rows.
 * The separate tests cover URLs refused before any traffic and a second call made while the first
 * is running on another thread, which Cancel then ends.
 */
#include "HttpGetClient.h"

#include "CaseName.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {

using Ending = ScriptedHttpServer::Reply::Ending;
using Reply = ScriptedHttpServer::Reply;

// Stands in the body before the call, so a row can show whether a failure left the caller's text
// alone: a 404 does, a short declared body does not.
const std::string kEarlierBody = "left from before";

// Cycles through 23 letters, a to w. Since 23 divides no power of two, neighbouring blocks start
// at different letters: at 512 bytes the second begins with g, 512 % 23 being 6. A repeated or
// swapped block therefore changes the text.
std::string Pattern(std::size_t length)
{
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>('a' + i % 23);
    }
    return text;
}

// The line goes in right after the version, so rows can pass a damaged status such as 2x0. The
// two-byte body matches its declared length, so only the status decides the result.
std::string Status(const std::string& line)
{
    return "HTTP/1.0 " + line + "\r\nContent-Length: 2\r\n\r\nno";
}

std::string Unauthorized(const std::string& challenge)
{
    return "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: " + challenge +
           "\r\nContent-Length: 6\r\n\r\ndenied";
}

// Joined by a colon and encoded in Base64, these give the Authorization text that rows name in
// resendCarries; change them together.
const Credentials kUser{"admin", "s3cret"};

// The defaults describe one plain GET that succeeds with an empty body and no prompt, so a row
// names only what differs. Rows use designated initialisers, which C++ requires in the order of
// declaration here.
struct ByteCase
{
    std::string name{};
    // May be shorter than the number of requests: the redirect loop lists one reply and expects
    // eleven requests, each answered with it.
    std::vector<Reply> replies{};
    std::string pathAndQuery = "/";
    int blockSize = 1024;
    std::deque<std::optional<Credentials>> answers{};
    int expectedResult = GetOk;
    std::string expectedBody{};
    std::size_t expectedRequests = 1;
    int expectedPrompts = 0;
    // Text every request after the first must carry (credentials on a resend).
    std::string resendCarries{};
    std::string firstRequestLine{};
};

std::string Redirect(const std::string& location)
{
    return "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

// What a body of 100 declared bytes looks like when only 60 arrive: the string already has its
// full size, and the 40 missing bytes are zeros.
std::string ShortBody()
{
    std::string body = Pattern(60);
    body.resize(100, '\0');
    return body;
}

std::vector<ByteCase> ByteCases()
{
    // Exactly the cap of 2,000,000 bytes, which is still allowed; 2,000,001 fails. The longer
    // pattern begins with this same text, so it also serves as what is kept from an undeclared
    // body above the cap.
    const std::string big = Pattern(2000000);
    const Reply fourOhOne{Unauthorized("Basic realm=\"ipcam\""), Ending::Close};
    // Ten redirects and the final page make eleven replies for eleven requests. One more redirect
    // would fail, as the loop row shows.
    std::vector<Reply> tenRedirects(10, Reply{Redirect("/next.cgi")});
    tenRedirects.push_back({DeclaredReply("arrived")});
    // Whether a broken body is a failure depends on a declared length: 60 of 100 declared bytes
    // give GetBodyFailed, while 700 undeclared bytes before a reset count as the whole body. A
    // declared -1 or 2000001 fails from the header alone and leaves the old text. The row with
    // four refusals supplies four answers but expects three prompts, so the client's limit ends it
    // and not the script. In the last row the escapes %C4 and %fc keep their case, and the raw
    // byte E4 is written as %E4.
    return {
        {.name = "DeclaredFiveBytes",
         .replies = {{DeclaredReply("hello")}},
         .expectedBody = "hello"},
        {.name = "DeclaredExactMultipleOfBlock",
         .replies = {{DeclaredReply(Pattern(2048))}},
         .expectedBody = Pattern(2048)},
        {.name = "DeclaredAtTheCapIsReadWhole",
         .replies = {{DeclaredReply(big)}},
         .expectedBody = big},
        {.name = "DeclaredAboveTheCapFailsBeforeReading",
         .replies = {{"HTTP/1.0 200 OK\r\nContent-Length: 2000001\r\n\r\nxyz", Ending::Hold}},
         .expectedResult = GetBodyFailed,
         .expectedBody = kEarlierBody},
        {.name = "NegativeLengthFailsBeforeReading",
         .replies = {{"HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\nxyz", Ending::Hold}},
         .expectedResult = GetBodyFailed,
         .expectedBody = kEarlierBody},
        {.name = "BodyShorterThanDeclaredFails",
         .replies = {{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + Pattern(60)}},
         .expectedResult = GetBodyFailed,
         .expectedBody = ShortBody()},
        {.name = "UndeclaredBodyReadToTheClose",
         .replies = {{"HTTP/1.0 200 OK\r\n\r\n" + Pattern(3000)}},
         .blockSize = 512,
         .expectedBody = Pattern(3000)},
        {.name = "UndeclaredAtTheCapIsReadWhole",
         .replies = {{"HTTP/1.0 200 OK\r\n\r\n" + big}},
         .expectedBody = big},
        {.name = "UndeclaredAboveTheCapFailsKeepingWhatFitsTheCap",
         .replies = {{"HTTP/1.0 200 OK\r\n\r\n" + Pattern(2000001)}},
         .expectedResult = GetBodyFailed,
         .expectedBody = big},
        {.name = "UndeclaredBodyKeepsWhatCameBeforeTheBreak",
         .replies = {{"HTTP/1.0 200 OK\r\n\r\n" + Pattern(700), Ending::Reset}},
         .blockSize = 512,
         .expectedBody = Pattern(700)},
        {.name = "HeaderBlockCutOffWithoutLengthIsAnEmptyBody",
         .replies = {{"HTTP/1.0 200 OK\r\nServer: cam\r\n"}},
         .expectedBody = ""},
        {.name = "HeaderBlockBrokenOffWithoutLengthIsAnEmptyBody",
         .replies = {{"HTTP/1.0 200 OK\r\nServer: cam\r\n", Ending::Reset}},
         .expectedBody = ""},
        {.name = "HeaderBlockCutOffWithDeclaredBytesMissingFails",
         .replies = {{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n"}},
         .expectedResult = GetBodyFailed,
         .expectedBody = std::string(5, '\0')},
        {.name = "HeaderBlockCutOffAboveTheCapFails",
         .replies = {{"HTTP/1.0 200 OK\r\nContent-Length: 2000001\r\n"}},
         .expectedResult = GetBodyFailed,
         .expectedBody = kEarlierBody},
        {.name = "ZeroLengthIsAnEmptyBody",
         .replies = {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"}},
         .expectedBody = ""},
        {.name = "ZeroBytesInsideABodyArriveWhole",
         .replies = {{DeclaredReply(std::string("a\0b\0\0c", 6))}},
         .expectedBody = std::string("a\0b\0\0c", 6)},
        {.name = "NotFound",
         .replies = {{Status("404 Not Found")}},
         .expectedResult = GetNotFound,
         .expectedBody = kEarlierBody},
        {.name = "ServerError",
         .replies = {{Status("500 Internal Server Error")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "BadGateway",
         .replies = {{Status("502 Bad Gateway")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "ServiceUnavailable",
         .replies = {{Status("503 Service Unavailable")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "GatewayTimeout",
         .replies = {{Status("504 Gateway Timeout")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "StatusNotANumber",
         .replies = {{Status("abc")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "StatusWithALetterInside",
         .replies = {{Status("2x0 OK")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "StatusAboveThreeDigits",
         .replies = {{Status("99999 OK")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "StatusBelowOneHundred",
         .replies = {{Status("099 Low")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "StatusMissing",
         .replies = {{"HTTP/1.0\r\nContent-Length: 2\r\n\r\nno"}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "ReplyWithoutStatusLineIsNoResponse",
         .replies = {{"garbage\r\n\r\n"}},
         .expectedResult = GetSendFailed,
         .expectedBody = kEarlierBody},
        {.name = "RedirectIsFollowedToItsAnswer",
         .replies = {{"HTTP/1.0 302 Found\r\nLocation: /moved.cgi\r\nContent-Length: 0\r\n\r\n"},
                     {DeclaredReply("moved here")}},
         .expectedBody = "moved here",
         .expectedRequests = 2},
        {.name = "TenRedirectsAreFollowed",
         .replies = tenRedirects,
         .expectedBody = "arrived",
         .expectedRequests = 11},
        {.name = "RedirectLoopEndsAfterTheTenthRedirect",
         .replies = {{Redirect("/again.cgi")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody,
         .expectedRequests = 11},
        {.name = "RedirectToAnotherProtocolIsNotFollowed",
         .replies = {{Redirect("ftp://127.0.0.1/x")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "RedirectToHttpsIsNotFollowed",
         .replies = {{Redirect("https://127.0.0.1:1/x")}},
         .expectedResult = GetHttpError,
         .expectedBody = kEarlierBody},
        {.name = "CancelledPromptEndsAfterOnePrompt",
         .replies = {fourOhOne},
         .answers = {std::nullopt},
         .expectedResult = GetAuthFailed,
         .expectedBody = kEarlierBody,
         .expectedPrompts = 1},
        {.name = "CredentialsAnswerABasicChallenge",
         .replies = {fourOhOne, {DeclaredReply("welcome")}},
         .answers = {kUser},
         .expectedBody = "welcome",
         .expectedRequests = 2,
         .expectedPrompts = 1,
         .resendCarries = "Authorization: Basic YWRtaW46czNjcmV0"},
        {.name = "FourRefusalsEndAfterThreePrompts",
         .replies = {fourOhOne},
         .answers = {kUser, kUser, kUser, kUser},
         .expectedResult = GetAuthFailed,
         .expectedBody = kEarlierBody,
         .expectedRequests = 4,
         .expectedPrompts = 3,
         .resendCarries = "Authorization: Basic YWRtaW46czNjcmV0"},
        {.name = "RequestLineKeepsEscapesAndEscapesWhatItCannotCarry",
         .replies = {{DeclaredReply("ok")}},
         .pathAndQuery = "/Cmd.cgi?name=a%20b&note=c d\"e",
         .expectedBody = "ok",
         .firstRequestLine = "GET /Cmd.cgi?name=a%20b&note=c%20d%22e HTTP/1.0\r\n"},
        {.name = "RequestLineKeepsTheCaseOfEscapes",
         .replies = {{DeclaredReply("ok")}},
         .pathAndQuery = "/Set%C4.cgi?Pass=p%E4ss&User=%fc\xe4",
         .expectedBody = "ok",
         .firstRequestLine = "GET /Set%C4.cgi?Pass=p%E4ss&User=%fc%E4 HTTP/1.0\r\n"},
    };
}

class ByteLevel : public testing::TestWithParam<ByteCase>
{};

TEST_P(ByteLevel, GetEndsAsScripted)
{
    const ByteCase& c = GetParam();
    ScriptedHttpServer server(c.replies);
    ScriptedCredentialsPrompt prompt(c.answers);
    // Each row gets its own server, prompt and client. The client is built last because it takes
    // the prompt, and so is destroyed first.
    HttpGetClient client(prompt);
    client.SetBlockSize(c.blockSize);
    std::string body = kEarlierBody;
    std::atomic<bool> armed{true};

    const int result = client.Get(server.Url(c.pathAndQuery), body, armed);

    EXPECT_EQ(result, c.expectedResult) << client.ErrorText();
    EXPECT_EQ(body.size(), c.expectedBody.size());
    // EXPECT_TRUE on the comparison keeps a mismatch from printing up to two million bytes; the
    // size check above still gives a first hint.
    EXPECT_TRUE(body == c.expectedBody);
    EXPECT_EQ(prompt.Asked(), c.expectedPrompts);
    EXPECT_TRUE(armed);
    const std::vector<std::string> requests = server.Requests();
    // Stops here on a wrong count; since no row expects fewer than one request, requests[0] below
    // exists.
    ASSERT_EQ(requests.size(), c.expectedRequests);
    EXPECT_TRUE(requests[0].starts_with("GET /")) << requests[0];
    EXPECT_NE(requests[0].find(" HTTP/1.0\r\n"), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("\r\nUser-Agent: RidOruzid\r\n"), std::string::npos);
    if (!c.firstRequestLine.empty()) {
        EXPECT_TRUE(requests[0].starts_with(c.firstRequestLine)) << requests[0];
    }
    // Starts at 1 because the first request goes out before any challenge. An empty text ends the
    // loop at once, so redirect rows are not held to it.
    for (std::size_t i = 1; i < requests.size() && !c.resendCarries.empty(); ++i) {
        EXPECT_NE(requests[i].find(c.resendCarries), std::string::npos) << requests[i];
    }
    if (c.expectedPrompts > 0) {
        EXPECT_EQ(prompt.LastRealm(), "ipcam");
        EXPECT_EQ(prompt.LastHost(), "127.0.0.1");
    }
}

INSTANTIATE_TEST_SUITE_P(HttpGetClient, ByteLevel, testing::ValuesIn(ByteCases()), CaseName());

TEST(HttpGetClient, UnsplittableUrlFailsWithoutTraffic)
{
    ScriptedHttpServer server({{DeclaredReply("never")}});
    ScriptedCredentialsPrompt prompt;
    HttpGetClient client(prompt);
    std::string body = kEarlierBody;
    std::atomic<bool> armed{true};

    EXPECT_EQ(client.Get(server.Url("/x?" + std::string(1023, 'q')), body, armed), GetBadUrl);
    EXPECT_EQ(client.Get("no scheme at all", body, armed), GetBadUrl);

    EXPECT_EQ(body, kEarlierBody);
    // No request arrived, so both URLs were refused before anything was sent.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpGetClient, CallWhileBusyReturnsBusyAndCancelEndsTheFirstAtOnce)
{
    // Without a Content-Length the body ends only when the connection does, and this server holds
    // it open, so the first call is still waiting when the second one comes.
    ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\n\r\nsome", Ending::Hold}});
    ScriptedCredentialsPrompt prompt;
    HttpGetClient client(prompt);
    std::atomic<bool> armed{true};
    std::string firstBody;
    // std::launch::async forces a thread of its own; a deferred call would not start before
    // first.get(), and the wait below would time out. firstBody and armed are captured by
    // reference and declared earlier, so they outlive the future, whose destructor waits for the
    // call.
    auto first = std::async(std::launch::async,
                            [&] { return client.Get(server.Url("/"), firstBody, armed); });
    // The first call is under way once the server has its request.
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(5)));

    std::string secondBody = kEarlierBody;
    // The refused call must neither touch its body nor send a request: the count at the end is
    // still 1.
    EXPECT_EQ(client.Get(server.Url("/"), secondBody, armed), GetBusy);
    EXPECT_EQ(secondBody, kEarlierBody);

    // Cancelled well before the 3000 ms without progress could end it with GetSendFailed.
    client.Cancel();
    EXPECT_EQ(first.get(), GetCancelled);
    EXPECT_EQ(server.Requests().size(), 1u);
}

} // namespace
