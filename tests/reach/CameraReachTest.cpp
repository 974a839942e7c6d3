/*
 * Checks how the helper program is found and started: whether the process status text grants the
 * network capability, what command line follows from that, and which copy of the helper is picked.
 * The lookup tests use real files in a scratch folder laid out like a build tree, so each differs
 * only in which helpers exist and whether they can be run.
 */
#include "CameraReach.h"

#include "CaseName.h"
#include "NetAdminCapability.h"
#include "ScratchFolderTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

struct Status
{
    const char* name;
    const char* text;
    bool netAdmin;
};

void PrintTo(const Status& row, std::ostream* out)
{
    *out << row.name;
}

class NetAdminStatusTest : public testing::TestWithParam<Status>
{};

TEST_P(NetAdminStatusTest, readsTheEffectiveSet)
{
    EXPECT_EQ(StatusGrantsNetAdmin(GetParam().text), GetParam().netAdmin);
}

// CAP_NET_ADMIN is bit 12, so its mask is 0x1000. 0x2fff sets bits 0 to 11 and 13 and leaves out
// just that one. In noneEffective the bit is in the permitted set only, which must not count. A
// missing or unreadable line gives false.
INSTANTIATE_TEST_SUITE_P(
    Table, NetAdminStatusTest,
    testing::Values(
        Status{"root", "Name:\tx\nCapInh:\t0000000000000000\nCapEff:\t000001ffffffffff\n", true},
        Status{"netAdminAlone", "CapEff:\t0000000000001000\n", true},
        Status{"otherCapabilities", "CapEff:\t0000000000002fff\n", false},
        Status{"noneEffective", "CapPrm:\t0000000000001000\nCapEff:\t0000000000000000\n", false},
        Status{"noLine", "Name:\tx\n", false}, Status{"garbled", "CapEff:\tzz\n", false}),
    CaseName());

TEST(CameraReachTest, runsTheHelperDirectlyWithNetAdminAndThroughPkexecWithout)
{
    // The helper's arguments keep their order in both cases; without the capability, pkexec only
    // goes in front.
    const std::vector<std::string> arguments{"remove", "lan0", "198.51.100.168"};
    EXPECT_EQ(ReachCommandLine(true, "/h/ombrin-reach", arguments),
              (std::vector<std::string>{"/h/ombrin-reach", "remove", "lan0", "198.51.100.168"}));
    EXPECT_EQ(ReachCommandLine(false, "/h/ombrin-reach", arguments),
              (std::vector<std::string>{"pkexec", "/h/ombrin-reach", "remove", "lan0",
                                        "198.51.100.168"}));
}

class FindReachHelperTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before `root` is used.
        ASSERT_NO_FATAL_FAILURE(ScratchFolderTest::SetUp());
        std::filesystem::create_directories(root / "tests" / "reach");
        std::filesystem::create_directories(root / "tools" / "reach");
    }

    void Program(const std::filesystem::path& path)
    {
        std::ofstream(path) << "#!/bin/sh\n";
        // A new file has no execute permission, and without it the lookup would pass the helper
        // over.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
};

TEST_F(FindReachHelperTest, takesTheInstalledOneOutsideABuildTree)
{
    // Both folders exist but hold no helper, so the fixed installed path is the answer. An empty
    // program folder gives the same.
    EXPECT_EQ(FindReachHelper((root / "tests" / "reach").string()),
              "/usr/libexec/ombrin/ombrin-reach");
    EXPECT_EQ(FindReachHelper(""), "/usr/libexec/ombrin/ombrin-reach");
}

TEST_F(FindReachHelperTest, takesTheBuildTreesOneAbove)
{
    Program(root / "tools" / "reach" / "ombrin-reach");
    // The search starts in tests/reach and has to climb two levels to `root` before
    // tools/reach/ombrin-reach matches.
    EXPECT_EQ(FindReachHelper((root / "tests" / "reach").string()),
              (root / "tools" / "reach" / "ombrin-reach").string());
}

TEST_F(FindReachHelperTest, prefersTheOneBesideTheProgram)
{
    // Both copies can be run, so only the order of the search decides.
    Program(root / "tools" / "reach" / "ombrin-reach");
    Program(root / "tests" / "reach" / "ombrin-reach");
    EXPECT_EQ(FindReachHelper((root / "tests" / "reach").string()),
              (root / "tests" / "reach" / "ombrin-reach").string());
}

TEST_F(FindReachHelperTest, skipsAFileThatCannotRun)
{
    std::ofstream(root / "tools" / "reach" / "ombrin-reach") << "not a program\n";
    // Replaces the permissions with read-only for the owner, so the file exists at the right place
    // but cannot be executed.
    std::filesystem::permissions(root / "tools" / "reach" / "ombrin-reach",
                                 std::filesystem::perms::owner_read);
    EXPECT_EQ(FindReachHelper((root / "tests" / "reach").string()),
              "/usr/libexec/ombrin/ombrin-reach");
}

} // namespace
