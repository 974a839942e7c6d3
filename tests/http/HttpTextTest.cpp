/*
 * Checks URL splitting, request target building, number parsing and the reading of authentication
 * challenges against literal expectations. The splitting is driven by a table: each row goes
 * through one parameterised test, which compares the parts only where the row expects a split.
 * Much of the table is in pairs, the longest host, path or query that is accepted beside one a
 * character longer that is refused. The other functions are called directly in tests of their own.
 */
#include "HttpText.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    std::string name;
    std::string url;
    bool splits;
    // The expected parts have defaults so that a row for a refused URL can end after `splits`.
    std::string host{};
    std::uint16_t port = 0;
    std::string pathAndQuery{};
};

class Split : public testing::TestWithParam<SplitCase>
{};

TEST_P(Split, GivesHostPortAndObjectOrFails)
{
    const SplitCase& c = GetParam();
    const std::optional<UrlParts> parts = SplitUrlText(c.url);
    // ASSERT rather than EXPECT: a mismatch ends the test here, before an empty optional could be
    // dereferenced below.
    ASSERT_EQ(parts.has_value(), c.splits);
    if (!c.splits) {
        return;
    }
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->pathAndQuery, c.pathAndQuery);
}

const std::string kLongest = std::string(254, 'h');

// `decoded` characters written with `escaped` of them as %XX escapes.
std::string Escaped(std::size_t decoded, std::size_t escaped, char plain)
{
    // `escaped` must not exceed `decoded`, or the unsigned subtraction wraps. Escaped(254, 10,
    // 'h') gives 244 plain characters and 10 escapes: 274 characters of text that count as 254.
    std::string text(decoded - escaped, plain);
    for (std::size_t i = 0; i < escaped; ++i) {
        text += "%E4";
    }
    return text;
}

// The limits include the leading separator: '/' and 253 characters make a path of 254, '?' and
// 1022 make 1023, and one more character fails either. In LonePercentCountsAsItself, '?', 1020
// characters and the three of %4% make 1024, so the row fails; with %4% counted as one escape it
// would fit. SchemeTooLong names a port, so a missing port cannot be what fails it.
INSTANTIATE_TEST_SUITE_P(
    HttpText, Split,
    testing::Values(
        SplitCase{"PlainWithPort", "http://192.0.2.7:8080/Cmd.cgi?a=1", true, "192.0.2.7", 8080,
                  "/Cmd.cgi?a=1"},
        SplitCase{"HttpDefaultsToEighty", "http://192.0.2.7/x", true, "192.0.2.7", 80, "/x"},
        SplitCase{"HttpsDefaultsToFourFourThree", "https://192.0.2.7/x", true, "192.0.2.7", 443,
                  "/x"},
        SplitCase{"NoPathAtAll", "http://cam", true, "cam", 80, ""},
        SplitCase{"QueryWithoutPath", "http://cam?x=1", true, "cam", 80, "?x=1"},
        SplitCase{"EscapesStayAsGiven", "http://cam/a%20b?c=%26", true, "cam", 80, "/a%20b?c=%26"},
        SplitCase{"UserInfoIsLeftOut", "http://u:p@cam:81/", true, "cam", 81, "/"},
        SplitCase{"BracketedIpv6", "http://[::1]:8081/x", true, "::1", 8081, "/x"},
        SplitCase{"LongestHost", "http://" + kLongest + "/", true, kLongest, 80, "/"},
        SplitCase{"HostTooLong", "http://" + kLongest + "h/", false},
        SplitCase{"LongestPath", "http://cam/" + std::string(253, 'p'), true, "cam", 80,
                  "/" + std::string(253, 'p')},
        SplitCase{"PathTooLong", "http://cam/" + std::string(254, 'p'), false},
        SplitCase{"LongestExtraInformation", "http://cam/?" + std::string(1022, 'q'), true, "cam",
                  80, "/?" + std::string(1022, 'q')},
        SplitCase{"ExtraInformationTooLong", "http://cam/?" + std::string(1023, 'q'), false},
        SplitCase{"EscapeCountsAsOneInTheHost", "http://" + Escaped(254, 10, 'h') + "/", true,
                  Escaped(254, 10, 'h'), 80, "/"},
        SplitCase{"EscapedHostTooLong", "http://" + Escaped(255, 10, 'h') + "/", false},
        SplitCase{"EscapeCountsAsOneInThePath", "http://cam/" + Escaped(253, 50, 'p'), true, "cam",
                  80, "/" + Escaped(253, 50, 'p')},
        SplitCase{"EscapedPathTooLong", "http://cam/" + Escaped(254, 50, 'p'), false},
        SplitCase{"EscapeCountsAsOneInTheExtraInformation",
                  "http://cam/?" + Escaped(1022, 300, 'q'), true, "cam", 80,
                  "/?" + Escaped(1022, 300, 'q')},
        SplitCase{"EscapedExtraInformationTooLong", "http://cam/?" + Escaped(1023, 300, 'q'),
                  false},
        SplitCase{"LonePercentCountsAsItself", "http://cam/?" + std::string(1020, 'q') + "%4%",
                  false},
        SplitCase{"SchemeTooLong", std::string(100, 's') + "://cam:80/", false},
        SplitCase{"NoScheme", "cam/x", false}, SplitCase{"NoHost", "http:///x", false},
        SplitCase{"PortNotANumber", "http://cam:8o/", false},
        SplitCase{"PortOutOfRange", "http://cam:65536/", false},
        SplitCase{"OtherSchemeWithoutPort", "ftp://cam/", false},
        SplitCase{"OtherSchemeWithPort", "rtsp://cam:554/x", true, "cam", 554, "/x"}),
    CaseName());

TEST(HttpText, RequestTargetEscapesOnlyWhatARequestLineCannotCarry)
{
    // The %41 already in the text must come through as it is; escaping its percent sign again
    // would give %2541.
    const RequestTarget target = MakeRequestTarget("/Set DDNS.cgi?user=a b&pass=%41\"#<>\x7f");
    EXPECT_EQ(target.path, "/Set%20DDNS.cgi");
    ASSERT_TRUE(target.query.has_value());
    EXPECT_EQ(*target.query, "user=a%20b&pass=%41%22%23%3C%3E%7F");

    EXPECT_EQ(MakeRequestTarget("").path, "/");
    EXPECT_FALSE(MakeRequestTarget("").query.has_value());
    EXPECT_EQ(MakeRequestTarget("?x").path, "/");
}

TEST(HttpText, ContentLengthIsTheLeadingSignedNumber)
{
    EXPECT_EQ(LeadingNumber("2000000"), 2000000);
    EXPECT_EQ(LeadingNumber(" 42abc"), 42);
    EXPECT_EQ(LeadingNumber("-1"), -1);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber(""), 0);
    // Past the 32-bit range the result stops at the nearest limit, here 2147483647, instead of
    // wrapping.
    EXPECT_EQ(LeadingNumber("99999999999"), INT32_MAX);
    EXPECT_EQ(LeadingNumber("-99999999999"), INT32_MIN);
}

TEST(HttpText, ChallengePrefersDigestAndGivesItsRealm)
{
    EXPECT_EQ(ReadChallenge({"Basic realm=\"ipcam\""}).realm, "ipcam");
    EXPECT_FALSE(ReadChallenge({"Basic realm=\"ipcam\""}).digest);
    // Basic is listed first, so taking the first header would give "outer". The backslashes before
    // the inner quotes must neither end the realm nor stay in it.
    const Challenge both =
        ReadChallenge({"Basic realm=\"outer\"", "Digest realm=\"inner \\\"x\\\"\", nonce=\"1\""});
    EXPECT_TRUE(both.digest);
    EXPECT_EQ(both.realm, "inner \"x\"");
    EXPECT_EQ(ReadChallenge({"Basic realm=bare, charset=UTF-8"}).realm, "bare");
    EXPECT_EQ(ReadChallenge({}).realm, "");
}

} // namespace
