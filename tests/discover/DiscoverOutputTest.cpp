/*
 * Checks the two forms in which found cameras are printed: JsonArray is parsed back and read field
 * by field, so invalid JSON fails there, and TextLines is compared as exact text.
 */
#include "DiscoverOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

ListedCamera Camera(std::string card, std::optional<bool> sameSubnet, bool conflict)
{
    ListedCamera c;
    c.mac = {0x02, 0, 0, 0, 0, 0x0a};
    c.ip = {192, 0, 2, 10};
    c.interfaceName = std::move(card);
    c.sameSubnet = sameSubnet;
    c.addressConflict = conflict;
    return c;
}

// Card names are whatever bytes the system gives: control bytes, quotes, backslashes, bytes
// that are not UTF-8.
TEST(DiscoverOutputTest, jsonStaysValidWhateverTheCardName)
{
    // The literal is split after \x01 because a hex escape takes every hex digit that follows:
    // \x01a would be read as one number.
    const std::string name = std::string("l\x01"
                                         "a\"n\\0\x7f\n") +
                             "\xff";
    const nlohmann::json json = nlohmann::json::parse(JsonArray({Camera(name, true, false)}));
    ASSERT_EQ(json.size(), 1u);
    // The lone byte FF is not valid UTF-8 and comes out as EF BF BD, the replacement character
    // U+FFFD; the other bytes come back unchanged.
    EXPECT_EQ(json[0]["interface"], "l\x01"
                                    "a\"n\\0\x7f\n\xEF\xBF\xBD");
    EXPECT_EQ(json[0]["sameSubnet"], true);
}

TEST(DiscoverOutputTest, unknownCardIsNullInJson)
{
    const nlohmann::json json = nlohmann::json::parse(
        JsonArray({Camera("", std::nullopt, true), Camera("lan0", false, false)}));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_TRUE(json[0]["interface"].is_null());
    EXPECT_TRUE(json[0]["sameSubnet"].is_null());
    EXPECT_EQ(json[0]["addressConflict"], true);
    EXPECT_EQ(json[1]["interface"], "lan0");
    EXPECT_EQ(json[1]["sameSubnet"], false);
    EXPECT_EQ(json[1]["addressConflict"], false);
}

// Only a camera known to be outside its card's subnet gets the hint; the JSON keeps its fields.
TEST(DiscoverOutputTest, textHintsAtReachForCamerasOutsideTheSubnet)
{
    const std::vector<ListedCamera> cameras{
        Camera("lan0", false, false), Camera("lan0", true, false), Camera("", std::nullopt, false)};
    EXPECT_EQ(TextLines(cameras),
              "192.0.2.10 02:00:00:00:00:0a 0.0.0.0 0.0.0.0 0 lan0 (outside this card's subnet: "
              "ombrin-config apply --reach can reach it)\n"
              "192.0.2.10 02:00:00:00:00:0a 0.0.0.0 0.0.0.0 0 lan0\n"
              "192.0.2.10 02:00:00:00:00:0a 0.0.0.0 0.0.0.0 0 \n");
    const nlohmann::json json = nlohmann::json::parse(JsonArray(cameras));
    // Equal field counts show that the hint is in the text only.
    EXPECT_EQ(json[0].size(), json[1].size());
}

TEST(DiscoverOutputTest, noCameraIsAnEmptyArray)
{
    EXPECT_EQ(JsonArray({}), "[]\n");
}

} // namespace
