/*
 * Exercises the text form of a record and the folder that keeps one file for each pair of card and
 * camera. The text tests write a record with RecordText and read it back with ParseRecord, then
 * feed ParseRecord malformed texts. The folder tests work in a scratch folder of their own, where
 * Prepare comes before Store, Load and Erase. An empty result from Load has two meanings, told
 * apart by the error text: empty for no record, filled for a file that is not one.
 */
#include "ReachRecord.h"

#include "CaseName.h"
#include "ScratchFolderTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const Ipv4Address kRecordedCamera{198, 51, 100, 168};

TEST(ReachRecordTest, textKeepsAddressNeighbourAndExpiry)
{
    const ReachRecord added{Ipv4Address{198, 51, 100, 254}, {2, 0, 0, 0, 1, 0x68}, 1234567};
    EXPECT_EQ(RecordText(added),
              "address 198.51.100.254\nneighbour 02:00:00:00:01:68\nexpires 1234567\n");
    const auto parsed = ParseRecord(RecordText(added));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->address, added.address);
    EXPECT_EQ(parsed->neighbour, added.neighbour);
    EXPECT_EQ(parsed->expires, added.expires);

    // A record without an address must survive the round trip too. Its expiry is left at the
    // default, and RecordText has to write that line as well, because the noExpiry row below is
    // refused.
    const ReachRecord pinned{std::nullopt, {2, 0, 0, 0, 1, 0x68}};
    ASSERT_TRUE(ParseRecord(RecordText(pinned)));
    EXPECT_FALSE(ParseRecord(RecordText(pinned))->address);
}

struct Malformed
{
    const char* name;
    const char* text;
};

void PrintTo(const Malformed& row, std::ostream* out)
{
    *out << row.name;
}

class MalformedRecordTest : public testing::TestWithParam<Malformed>
{};

TEST_P(MalformedRecordTest, isNoRecord)
{
    EXPECT_FALSE(ParseRecord(GetParam().text));
}

// The good order is an optional address, then the neighbour, then the expiry. The expiryFirst row
// has both required lines and is wrong only in their order, and negativeExpiry is wrong only in
// its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedRecordTest,
    testing::Values(
        Malformed{"empty", ""}, Malformed{"addressAlone", "address 198.51.100.254\n"},
        Malformed{"noFinalNewline", "neighbour 02:00:00:00:01:68"},
        Malformed{"badAddress", "address 198.51.100.256\nneighbour 02:00:00:00:01:68\n"},
        Malformed{"badMac", "neighbour 02:00:00:00:01\n"},
        Malformed{"upperCaseMac", "neighbour 02:00:00:00:01:AB\n"},
        Malformed{"twoNeighbours", "neighbour 02:00:00:00:01:68\nneighbour 02:00:00:00:01:69\n"},
        Malformed{"addressAfterNeighbour", "neighbour 02:00:00:00:01:68\naddress 198.51.100.254\n"},
        Malformed{"otherLine", "route 198.51.100.168\nneighbour 02:00:00:00:01:68\n"},
        Malformed{"noExpiry", "neighbour 02:00:00:00:01:68\n"},
        Malformed{"negativeExpiry", "neighbour 02:00:00:00:01:68\nexpires -5\n"},
        Malformed{"expiryFirst", "expires 5\nneighbour 02:00:00:00:01:68\n"}),
    CaseName());

using RecordFolderTest = ScratchFolderTest;

TEST_F(RecordFolderTest, storesLoadsAndErasesOneRecordPerCardAndCamera)
{
    const RecordFolder folder((root / "records").string());
    std::string error;
    ASSERT_TRUE(folder.Prepare(error)) << error;
    EXPECT_EQ(std::filesystem::status(root / "records").permissions(),
              std::filesystem::perms::owner_all);

    const ReachRecord added{Ipv4Address{198, 51, 100, 254}, {2, 0, 0, 0, 1, 0x68}};
    ASSERT_TRUE(folder.Store("lan0", kRecordedCamera, added, error)) << error;
    EXPECT_FALSE(folder.Load("lan1", kRecordedCamera, error));
    EXPECT_FALSE(folder.Load("lan0", {198, 51, 100, 169}, error));
    // Checked after both lookups: another card or another camera is simply not found, which must
    // leave the error empty.
    EXPECT_TRUE(error.empty()) << error;
    const auto loaded = folder.Load("lan0", kRecordedCamera, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->address, added.address);

    ASSERT_TRUE(folder.Erase("lan0", kRecordedCamera, error)) << error;
    EXPECT_FALSE(folder.Load("lan0", kRecordedCamera, error));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(std::filesystem::is_empty(root / "records"));
    EXPECT_TRUE(folder.Erase("lan0", kRecordedCamera, error)) << "erasing twice is no failure";
}

TEST_F(RecordFolderTest, aForeignFileIsAnErrorNotARecord)
{
    const RecordFolder folder(root.string());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Load runs. The file has the name of the record, card@camera, but no neighbour line.
    std::ofstream(root / "lan0@198.51.100.168") << "address 198.51.100.254\n";
    std::string error;
    EXPECT_FALSE(folder.Load("lan0", kRecordedCamera, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(RecordFolderTest, refusesAFolderOthersCanChange)
{
    // The scratch folder starts with access for its owner alone. chmod ignores the umask, so the
    // group and others surely get write access here.
    ASSERT_EQ(chmod(root.c_str(), 0777), 0);
    std::string error;
    EXPECT_FALSE(RecordFolder(root.string()).Prepare(error));
    EXPECT_FALSE(error.empty());
}

TEST_F(RecordFolderTest, refusesASymbolicLinkForTheFolder)
{
    // The link points to the scratch folder itself, whose mode is still the private one from
    // mkdtemp, so the link has to be the ground for refusal.
    std::filesystem::create_directory_symlink(root, root / "link");
    std::string error;
    EXPECT_FALSE(RecordFolder((root / "link").string()).Prepare(error));
}

} // namespace
