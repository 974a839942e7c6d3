#include "ReplyDrain.h"

#include "CameraList.h"
#include "ReplyBytes.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A socket that plays back a script of receive results, then reports nothing waiting.
class ScriptedSocket
{
public:
    explicit ScriptedSocket(std::vector<long> results) : script(std::move(results)) {}

    std::optional<long> Receive(ReceiveArea& area, unsigned& arrivalCard) const
    {
        arrivalCard = 0;
        if (calls == script.size()) {
            return std::nullopt;
        }
        const long result = script[calls++];
        area =
            AreaOf(ReplyDatagram(ReplyFields{}, result > 0 ? static_cast<std::size_t>(result) : 0));
        return result;
    }

    std::vector<long> script;
    mutable std::size_t calls = 0;
};

int stored = 0;

void CountStored(void*)
{
    ++stored;
}

struct DrainCase
{
    std::string name;
    std::vector<long> results;
    std::size_t receives;
    int stored;
};

class ReplyDrainTest : public testing::TestWithParam<DrainCase>
{
protected:
    void SetUp() override
    {
        ClearCameraList();
        stored = 0;
        SetCameraCallback(CountStored);
    }
    void TearDown() override
    {
        SetCameraCallback(nullptr);
        ClearCameraList();
    }
};

TEST_P(ReplyDrainTest, drainStopsOnlyWhereItShould)
{
    const DrainCase& c = GetParam();
    const ScriptedSocket socket(c.results);
    ReceiveArea area{};
    CardDirectory cards;
    StoreWaitingReplies(socket, area, cards, nullptr);
    EXPECT_EQ(socket.calls, c.receives);
    EXPECT_EQ(stored, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Results, ReplyDrainTest,
    testing::Values(
        // A receive error goes back to the wait instead of asking the socket again at once:
        // the rest waits for the next wake-up.
        DrainCase{"receiveErrorGoesBackToTheWait", {100, -ECONNREFUSED, -ECONNREFUSED, 100}, 2, 1},
        DrainCase{"errorFirstGoesBackToTheWait", {-ENOMEM, 100}, 1, 0},
        // An oversized datagram is dropped and the next one is read.
        DrainCase{"oversizedDatagramKeepsDraining", {-EMSGSIZE, 100, 40, -EMSGSIZE, 100}, 5, 3},
        DrainCase{"nothingWaitingEndsTheDrain", {}, 0, 0}),
    [](const testing::TestParamInfo<DrainCase>& row) { return row.param.name; });

} // namespace
