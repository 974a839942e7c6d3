/*
 * Calls the option parser directly, without starting the simulator, to check the options for its
 * web servers. The table test only asks whether a combination is accepted, which the parser
 * signals by returning an empty error string; the later tests look at the values stored in
 * CamsimOptions.
 */
#include "CamsimOptions.h"
#include "CaseName.h"

#include <gtest/gtest.h>

namespace {

struct OptionCase
{
    const char* name;
    std::vector<std::string> args;
    bool accepted;
};

// Test names carry the row name; the bytes of the row say nothing.
void PrintTo(const OptionCase& row, std::ostream* out)
{
    *out << row.name;
}

// A command line without cameras is an error in itself, so a valid camera goes in front. A
// rejected row is then rejected for its own arguments.
std::vector<std::string> WithCamera(std::vector<std::string> args)
{
    args.insert(args.begin(), {"--camera", "00:11:22:33:44:55,127.0.0.1"});
    return args;
}

class CamsimHttpOptions : public testing::TestWithParam<OptionCase>
{};

TEST_P(CamsimHttpOptions, acceptOnlyWhatTheWebServersCanDo)
{
    CamsimOptions options;
    EXPECT_EQ(ParseCamsimOptions(WithCamera(GetParam().args), options).empty(),
              GetParam().accepted);
}

using A = std::vector<std::string>;

// The accepted rows mark the limits: a password may be empty or left out, --auth works without
// --http, and a --ddns text may be empty or contain a further equals sign.
INSTANTIATE_TEST_SUITE_P(
    Options, CamsimHttpOptions,
    testing::Values(OptionCase{"none", A{}, true},
                    OptionCase{
                        "digest",
                        A{"--http", "--auth", "digest", "--auth-user", "u", "--auth-password", ""},
                        true},
                    OptionCase{"basic", A{"--auth", "basic", "--auth-user", "u"}, true},
                    OptionCase{"unknownScheme", A{"--auth", "ntlm", "--auth-user", "u"}, false},
                    OptionCase{"schemeWithoutUser", A{"--auth", "basic"}, false},
                    OptionCase{"userWithoutScheme", A{"--auth-user", "u"}, false},
                    OptionCase{"logWithoutFile", A{"--command-log"}, false},
                    OptionCase{"ddnsText", A{"--ddns", "User=a=b", "--ddns", "Info="}, true},
                    OptionCase{"ddnsEnable", A{"--ddns", "Enable=1"}, true},
                    OptionCase{"ddnsEnableWord", A{"--ddns", "Enable=true"}, false},
                    OptionCase{"ddnsUnknownKey", A{"--ddns", "Status=x"}, false},
                    OptionCase{"ddnsWithoutEquals", A{"--ddns", "User"}, false}),
    CaseName());

TEST(CamsimHttpOptionValues, reachTheWebServerSettings)
{
    CamsimOptions options;
    // Comparing with "" rather than calling empty() makes a failure print the parser's message.
    // "User=a = b" is split at the first equals sign only and keeps its spaces, so the user
    // becomes "a = b".
    ASSERT_EQ(ParseCamsimOptions(
                  WithCamera({"--http", "--ddns", "Enable=1", "--ddns", "User=a = b", "--ddns",
                              "Info=online", "--ddns-crlf", "--auth", "digest", "--auth-user",
                              "admin", "--auth-password", "pw", "--command-log", "/tmp/x"}),
                  options),
              "");
    EXPECT_TRUE(options.serveHttp);
    EXPECT_TRUE(options.http.ddns.enable);
    EXPECT_EQ(options.http.ddns.user, "a = b");
    EXPECT_EQ(options.http.ddns.info, "online");
    EXPECT_TRUE(options.http.ddnsCrlf);
    EXPECT_EQ(options.http.auth.scheme, AuthScheme::Digest);
    EXPECT_EQ(options.http.auth.user, "admin");
    EXPECT_EQ(options.http.auth.password, "pw");
    EXPECT_EQ(options.http.commandLogPath, "/tmp/x");
}

TEST(CamsimHttpOptionValues, webServersAreOffUnlessAskedFor)
{
    CamsimOptions options;
    ASSERT_EQ(ParseCamsimOptions(WithCamera({}), options), "");
    EXPECT_FALSE(options.serveHttp);
}

} // namespace
