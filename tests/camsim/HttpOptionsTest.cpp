/*
 * Feeds command line options to the parser of the HTTP settings and checks which sets it accepts
 * and what it stores. Each option is applied on its own to one HttpOptions object, then
 * CheckHttpOptions judges the combination. Both calls return something that tests as false when
 * all is well, hence the negations.
 */
#include "HttpOptions.h"

#include <gtest/gtest.h>

namespace {

struct OptionCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> options;
    bool accepted;
};

// Test names carry the row name; the bytes of the row say nothing.
void PrintTo(const OptionCase& row, std::ostream* out)
{
    *out << row.name;
}

class HttpOptionValues : public testing::TestWithParam<OptionCase>
{};

TEST_P(HttpOptionValues, acceptOnlyWhatTheServerCanDo)
{
    HttpOptions options;
    bool accepted = true;
    for (const auto& [name, value] : GetParam().options) {
        EXPECT_TRUE(IsHttpOption(name)) << name;
        // After the first refusal the short circuit skips the remaining options, but their names
        // are still checked by the line above.
        accepted = accepted && !ApplyHttpOption(name, value, options);
    }
    // A scheme without a user, or a user without a scheme, is made of options that are valid
    // alone, so the pair needs this final check.
    accepted = accepted && !CheckHttpOptions(options);
    EXPECT_EQ(accepted, GetParam().accepted);
}

using O = std::vector<std::pair<std::string, std::string>>;

// Enable takes 1 but not the word true. "Info=" is a valid empty value, whereas "User" without an
// equals sign is refused.
INSTANTIATE_TEST_SUITE_P(
    Options, HttpOptionValues,
    testing::Values(
        OptionCase{"none", O{}, true},
        OptionCase{"digest", O{{"--auth", "digest"}, {"--auth-user", "u"}, {"--auth-password", ""}},
                   true},
        OptionCase{"basic", O{{"--auth", "basic"}, {"--auth-user", "u"}}, true},
        OptionCase{"unknownScheme", O{{"--auth", "ntlm"}, {"--auth-user", "u"}}, false},
        OptionCase{"schemeWithoutUser", O{{"--auth", "basic"}}, false},
        OptionCase{"userWithoutScheme", O{{"--auth-user", "u"}}, false},
        OptionCase{"ddnsText", O{{"--ddns", "User=a=b"}, {"--ddns", "Info="}}, true},
        OptionCase{"ddnsEnable", O{{"--ddns", "Enable=1"}}, true},
        OptionCase{"ddnsEnableWord", O{{"--ddns", "Enable=true"}}, false},
        OptionCase{"ddnsUnknownKey", O{{"--ddns", "Status=x"}}, false},
        OptionCase{"ddnsWithoutEquals", O{{"--ddns", "User"}}, false}),
    [](const testing::TestParamInfo<OptionCase>& row) { return row.param.name; });

TEST(HttpOptions, ddnsAssignmentsSetTheStartingValues)
{
    HttpOptions options;
    ASSERT_FALSE(ApplyHttpOption("--ddns", "Enable=1", options));
    // The blanks around the second equals sign belong to the value: the text is split at the first
    // one and not trimmed.
    ASSERT_FALSE(ApplyHttpOption("--ddns", "User=a = b", options));
    ASSERT_FALSE(ApplyHttpOption("--ddns", "Info=online", options));
    ASSERT_FALSE(ApplyHttpOption("--ddns-crlf", "", options));
    EXPECT_TRUE(options.ddns.enable);
    EXPECT_EQ(options.ddns.user, "a = b");
    EXPECT_EQ(options.ddns.info, "online");
    EXPECT_TRUE(options.ddnsCrlf);
    // The option is a bare switch, so a caller must not consume the next argument as its value.
    EXPECT_FALSE(HttpOptionTakesValue("--ddns-crlf"));
    EXPECT_FALSE(IsHttpOption("--port"));
}

} // namespace
