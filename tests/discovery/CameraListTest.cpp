/*
 * Feeds made-up reply datagrams to StoreReply and checks the global CameraList it fills. Receive
 * builds and stores a reply, the callback RecordCall notes what it saw of the entry just touched,
 * and the tests then read the list while holding a CameraListLock. The list, the callback and the
 * recorder pointer are shared by the whole program, so the fixture empties and unhooks them around
 * each test. StoreReply takes the list's lock itself, so a test must let go of its own lock before
 * the next reply.
 */
#include "CameraList.h"

#include "NetworkCards.h"
#include "ReplyBytes.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using Mac = std::array<std::uint8_t, 6>;

constexpr Mac MacA{0x02, 0, 0, 0, 0, 0x0a};
constexpr Mac MacB{0x02, 0, 0, 0, 0, 0x0b};
constexpr Mac MacC{0x02, 0, 0, 0, 0, 0x0c};

// The length decides which fields a reply carries: in these tests 33 bytes are enough to be
// stored, 63 bring the HTTP port and 64 the flag byte.
void Receive(const Mac& mac, std::array<std::uint8_t, 4> ip = {192, 0, 2, 10},
             std::size_t length = 100, void* context = nullptr)
{
    ReplyFields f;
    f.mac = mac;
    f.ip = ip;
    const auto datagram = ReplyDatagram(f, length);
    StoreReply(AreaOf(datagram), static_cast<long>(datagram.size()), context);
}

// Takes the lock itself, so the tests call it before taking their own CameraListLock. It returns
// copies of the MACs, which stay valid after the lock is gone and the list is cleared.
std::vector<Mac> MacsInOrder()
{
    const CameraListLock lock;
    std::vector<Mac> macs;
    for (const CameraEntry* e = CameraList.head; e != nullptr; e = e->next) {
        macs.push_back(e->mac);
    }
    return macs;
}

// What one callback saw of the entry just stored; filled the way the finder's list view does:
// a new entry gets the next row.
struct CallbackRecord
{
    void* context = nullptr;
    Mac mac{};
    std::int32_t listIndexOnEntry = 0;
    bool lockWasHeld = false;
};

struct Recorder
{
    std::vector<CallbackRecord> calls;
    std::int32_t rows = 0;
};

// Global because the callback is a plain function and its context argument is itself under test,
// so it cannot carry the recorder.
Recorder* recorder = nullptr;

void RecordCall(void* context)
{
    CameraEntry* entry = CameraList.lastTouched;
    // Trying the semaphore shows whether the lock is held during the callback. If the try
    // succeeds, the semaphore has to be given back at once, or later takers would block.
    const bool lockFree = CameraList.listSemaphore.try_acquire();
    if (lockFree) {
        CameraList.listSemaphore.release();
    }
    recorder->calls.push_back({context, entry->mac, entry->listIndex, !lockFree});
    // Rows are numbered from 0 in order of first call. A later reply of the same camera then finds
    // its old row in listIndex, not -1.
    if (entry->listIndex == -1) {
        entry->listIndex = recorder->rows++;
    }
}

class CameraListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearCameraList();
        // The recorder is set before the callback is installed and cleared after it is removed,
        // because RecordCall uses the pointer without a check.
        recorder = &record;
        SetCameraCallback(RecordCall);
    }
    void TearDown() override
    {
        SetCameraCallback(nullptr);
        ClearCameraList();
        recorder = nullptr;
    }
    Recorder record;
};

TEST_F(CameraListTest, repliesOfOneMacMakeOneEntry)
{
    Receive(MacA);
    Receive(MacA);
    EXPECT_EQ(MacsInOrder(), std::vector<Mac>{MacA});
    ASSERT_EQ(record.calls.size(), 2u);
    EXPECT_EQ(record.calls[0].listIndexOnEntry, -1);
    EXPECT_EQ(record.calls[1].listIndexOnEntry, 0);
}

TEST_F(CameraListTest, entriesStandInDiscoveryOrder)
{
    // B before A shows that the order is that of the first reply, not of the MAC values.
    Receive(MacB);
    Receive(MacA);
    Receive(MacC);
    Receive(MacA);
    Receive(MacB);
    EXPECT_EQ(MacsInOrder(), (std::vector<Mac>{MacB, MacA, MacC}));
    const CameraListLock lock;
    EXPECT_EQ(CameraList.tail->mac, MacC);
    EXPECT_EQ(CameraList.tail->next, nullptr);
}

TEST_F(CameraListTest, twoMacsWithOneIpMakeTwoEntries)
{
    Receive(MacA, {192, 0, 2, 10});
    Receive(MacB, {192, 0, 2, 10});
    EXPECT_EQ(MacsInOrder(), (std::vector<Mac>{MacA, MacB}));
}

TEST_F(CameraListTest, newEntryStartsWithoutRow)
{
    SetCameraCallback(nullptr);
    Receive(MacA);
    const CameraListLock lock;
    EXPECT_EQ(CameraList.head->listIndex, -1);
}

TEST_F(CameraListTest, changedIpKeepsTheEntryAndItsPlace)
{
    Receive(MacA, {192, 0, 2, 10});
    Receive(MacB, {192, 0, 2, 11});
    const CameraEntry* before = nullptr;
    {
        const CameraListLock lock;
        before = CameraList.head;
    }
    Receive(MacA, {198, 51, 100, 7});

    EXPECT_EQ(MacsInOrder(), (std::vector<Mac>{MacA, MacB}));
    const CameraListLock lock;
    // The same pointer as before: the entry is updated in place, so its row number 0 survives as
    // well.
    EXPECT_EQ(CameraList.head, before);
    EXPECT_EQ(CameraList.head->ip, (std::array<std::uint8_t, 4>{198, 51, 100, 7}));
    EXPECT_EQ(CameraList.head->listIndex, 0);
    EXPECT_EQ(CameraList.lastTouched, CameraList.head);
}

TEST_F(CameraListTest, shortReplyAfterLongOneClearsPortsAndFlag)
{
    Receive(MacA, {192, 0, 2, 10}, 64);
    {
        const CameraListLock lock;
        EXPECT_EQ(CameraList.head->httpPort, 8080);
        EXPECT_EQ(CameraList.head->secondPort, 554);
        EXPECT_TRUE(CameraList.head->hasFlagByte);
        EXPECT_TRUE(CameraList.head->flagByte);
    }
    Receive(MacA, {192, 0, 2, 10}, 62);
    const CameraListLock lock;
    // 62 bytes end before the ports, so the old 8080 and 554 go back to 0 instead of staying as
    // stale values.
    EXPECT_EQ(CameraList.head->httpPort, 0);
    EXPECT_EQ(CameraList.head->secondPort, 0);
    EXPECT_FALSE(CameraList.head->hasFlagByte);
}

TEST_F(CameraListTest, flagByteIsWrittenOnlyByRepliesThatCarryIt)
{
    Receive(MacA, {192, 0, 2, 10}, 64);
    Receive(MacA, {192, 0, 2, 10}, 63);
    const CameraListLock lock;
    EXPECT_FALSE(CameraList.head->hasFlagByte);
    // The old value stays in flagByte. Only hasFlagByte tells whether the latest reply carried
    // one, so it has to be read first.
    EXPECT_TRUE(CameraList.head->flagByte);
    EXPECT_EQ(CameraList.head->httpPort, 8080);
}

TEST_F(CameraListTest, entryHoldsEveryDecodedField)
{
    Receive(MacA);
    const CameraListLock lock;
    const CameraEntry& e = *CameraList.head;
    EXPECT_EQ(e.tag, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(e.netmask, (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
    EXPECT_EQ(e.gateway, (std::array<std::uint8_t, 4>{192, 0, 2, 1}));
    EXPECT_EQ(e.extra[0], 0x60);
    // Index 19 holds 0x60 + 19 = 0x73; checking both ends catches a copy that is shifted or too
    // short.
    EXPECT_EQ(e.extra[19], 0x73);
}

TEST_F(CameraListTest, repliesAreStoredWithoutCallback)
{
    SetCameraCallback(nullptr);
    Receive(MacA);
    Receive(MacB);
    EXPECT_TRUE(record.calls.empty());
    EXPECT_EQ(MacsInOrder(), (std::vector<Mac>{MacA, MacB}));
    const CameraListLock lock;
    EXPECT_EQ(CameraList.lastTouched->mac, MacB);
}

TEST_F(CameraListTest, rejectedDatagramsChangeNothing)
{
    Receive(MacA, {192, 0, 2, 10}, 32);
    ReplyFields lower;
    std::vector<std::uint8_t> d = ReplyDatagram(lower);
    // An otherwise whole reply whose first six letters are in lower case is turned down.
    std::copy_n("ipcnis", 6, d.begin());
    StoreReply(AreaOf(d), 100, nullptr);
    // A negative length is what a failed receive call returns; it must not be taken for a huge
    // size.
    StoreReply(AreaOf(ReplyDatagram({})), -1, nullptr);

    EXPECT_TRUE(MacsInOrder().empty());
    EXPECT_TRUE(record.calls.empty());
    const CameraListLock lock;
    EXPECT_EQ(CameraList.lastTouched, nullptr);
}

TEST_F(CameraListTest, clearingAnEmptyListResetsThePointers)
{
    ClearCameraList();
    const CameraListLock lock;
    EXPECT_EQ(CameraList.head, nullptr);
    EXPECT_EQ(CameraList.tail, nullptr);
    EXPECT_EQ(CameraList.lastTouched, nullptr);
}

TEST_F(CameraListTest, knownDeviceAfterClearIsNewEntryAtHead)
{
    Receive(MacA);
    Receive(MacB);
    ClearCameraList();
    {
        const CameraListLock lock;
        EXPECT_EQ(CameraList.head, nullptr);
        EXPECT_EQ(CameraList.tail, nullptr);
        EXPECT_EQ(CameraList.lastTouched, nullptr);
    }
    Receive(MacB);

    EXPECT_EQ(MacsInOrder(), std::vector<Mac>{MacB});
    ASSERT_EQ(record.calls.size(), 3u);
    EXPECT_EQ(record.calls[2].mac, MacB);
    // Back to -1 although this MAC had row 1 before: clearing forgets the rows, but the callback
    // stays installed.
    EXPECT_EQ(record.calls[2].listIndexOnEntry, -1);
    EXPECT_EQ(CameraList.cameraCallback, &RecordCall);
}

TEST_F(CameraListTest, manyDevicesKeepOneEntryEachInDiscoveryOrder)
{
    // MACs that differ in one byte only, each byte in turn, so that every byte tells them apart.
    std::vector<Mac> macs;
    for (std::size_t position = 0; position < 6; ++position) {
        for (int value = 1; value < 256; ++value) {
            Mac mac{0x02, 0x10, 0x20, 0x30, 0x40, 0x50};
            // The value is never 0, so the XOR always changes the byte; that gives 6 * 255 = 1530
            // different MACs.
            mac[position] = static_cast<std::uint8_t>(mac[position] ^ value);
            macs.push_back(mac);
        }
    }
    for (const Mac& mac : macs) {
        Receive(mac);
    }
    // Then again, last first: every reply finds its entry.
    for (auto mac = macs.rbegin(); mac != macs.rend(); ++mac) {
        Receive(*mac);
    }

    EXPECT_EQ(MacsInOrder(), macs);
    ASSERT_EQ(record.calls.size(), 2 * macs.size());
    for (std::size_t i = 0; i < macs.size(); ++i) {
        EXPECT_EQ(record.calls[i].listIndexOnEntry, -1);
        // The second pass ran backwards, so the repeat call of macs[0] is the very last: with 1530
        // MACs it is calls[3059], and that of macs[i] is calls[3059 - i].
        const CallbackRecord& again = record.calls[2 * macs.size() - 1 - i];
        EXPECT_EQ(again.mac, macs[i]);
        EXPECT_EQ(again.listIndexOnEntry, static_cast<std::int32_t>(i));
    }

    ClearCameraList();
    Receive(macs.back());
    EXPECT_EQ(MacsInOrder(), std::vector<Mac>{macs.back()});
    EXPECT_EQ(record.calls.back().listIndexOnEntry, -1);
}

// Puts the low 24 bits of n into the last three bytes, so numbers past 65535 stay distinct: 65536
// gives 02:f1:00:01:00:00.
Mac NumberedMac(std::uint32_t n)
{
    return {0x02,
            0xf1,
            0,
            static_cast<std::uint8_t>(n >> 16),
            static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n)};
}

// Fills the list to kMaxCameras with MACs 0 to kMaxCameras - 1.
void FillTheList()
{
    for (std::uint32_t n = 0; n < kMaxCameras; ++n) {
        Receive(NumberedMac(n));
    }
}

TEST_F(CameraListTest, fullListDropsNewMacsAndReportsTheirCountOnce)
{
    FillTheList();
    // Forgets the calls made while filling, so that only the one for the listed camera 5 remains
    // to be counted; dropped replies run no callback.
    record.calls.clear();
    testing::internal::CaptureStderr();
    for (std::uint32_t n = kMaxCameras; n < kMaxCameras + 7; ++n) {
        Receive(NumberedMac(n));
    }
    // A camera already listed is still heard, with its new address.
    Receive(NumberedMac(5), {198, 51, 100, 5});
    ReportDroppedCameras();
    // Later drops are counted but not reported again.
    Receive(NumberedMac(kMaxCameras + 100));
    ReportDroppedCameras();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The camera list is full at 65536 cameras: dropped 7 replies from new MAC "
              "addresses\n");

    ASSERT_EQ(record.calls.size(), 1u);
    EXPECT_EQ(record.calls[0].mac, NumberedMac(5));
    {
        const CameraListLock lock;
        EXPECT_EQ(FindCamera(NumberedMac(kMaxCameras)), nullptr);
        ASSERT_NE(FindCamera(NumberedMac(5)), nullptr);
        EXPECT_EQ(FindCamera(NumberedMac(5))->ip, (std::array<std::uint8_t, 4>{198, 51, 100, 5}));
        EXPECT_EQ(CameraList.tail->mac, NumberedMac(kMaxCameras - 1));
    }
    EXPECT_EQ(MacsInOrder().size(), kMaxCameras);

    // An emptied list takes new cameras again, and a new overflow is reported anew.
    ClearCameraList();
    FillTheList();
    testing::internal::CaptureStderr();
    Receive(NumberedMac(kMaxCameras));
    Receive(NumberedMac(kMaxCameras));
    ReportDroppedCameras();
    // 2 and not 10: clearing also resets the count of the 8 earlier drops.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The camera list is full at 65536 cameras: dropped 2 replies from new MAC "
              "addresses\n");
}

TEST_F(CameraListTest, callbackRunsWithLockHeldAndTheContext)
{
    int context = 0;
    Receive(MacA, {192, 0, 2, 10}, 100, &context);
    Receive(MacB, {192, 0, 2, 11}, 33, &context);
    ASSERT_EQ(record.calls.size(), 2u);
    for (const CallbackRecord& call : record.calls) {
        EXPECT_TRUE(call.lockWasHeld);
        EXPECT_EQ(call.context, &context);
    }
    EXPECT_EQ(record.calls[1].mac, MacB);
}

// Whether each entry shares its address, in list order, and the entries whose conflict the
// latest reply began or ended.
struct ConflictView
{
    std::vector<bool> sharing;
    std::vector<Mac> changed;
};

// conflictChanged has slots that may be null; those are skipped, and the rest keep their slot
// order.
ConflictView Conflicts()
{
    const CameraListLock lock;
    ConflictView view;
    for (const CameraEntry* e = CameraList.head; e != nullptr; e = e->next) {
        view.sharing.push_back(SharesAddress(*e));
    }
    for (const CameraEntry* e : CameraList.conflictChanged) {
        if (e != nullptr) {
            view.changed.push_back(e->mac);
        }
    }
    return view;
}

TEST_F(CameraListTest, twoMacsAtOneAddressConflictUntilOneMoves)
{
    Receive(MacA, {192, 0, 2, 10});
    Receive(MacC, {192, 0, 2, 30});
    EXPECT_EQ(Conflicts().sharing, (std::vector<bool>{false, false}));

    // The second camera at the address starts the conflict of the first, whose row must show it.
    Receive(MacB, {192, 0, 2, 10});
    ConflictView view = Conflicts();
    EXPECT_EQ(view.sharing, (std::vector<bool>{true, false, true}));
    // B is not named although its own conflict began too: it is the entry just touched, and only
    // the others affected are listed.
    EXPECT_EQ(view.changed, std::vector<Mac>{MacA});

    // A repeated reply changes nothing.
    Receive(MacA, {192, 0, 2, 10});
    EXPECT_TRUE(Conflicts().changed.empty());

    // A third camera at the address: the two others were in conflict already.
    Receive(MacC, {192, 0, 2, 10});
    view = Conflicts();
    EXPECT_EQ(view.sharing, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(view.changed.empty());

    // One moves away: two still share the address.
    Receive(MacC, {192, 0, 2, 31});
    view = Conflicts();
    EXPECT_EQ(view.sharing, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(view.changed.empty());

    // Moving into the address of another camera ends one conflict and begins another.
    Receive(MacB, {192, 0, 2, 31});
    view = Conflicts();
    // B leaves A alone at .10 and joins C at .31. A, whose conflict ended, stands before C, whose
    // conflict began.
    EXPECT_EQ(view.sharing, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(view.changed, (std::vector<Mac>{MacA, MacC}));

    Receive(MacB, {192, 0, 2, 11});
    view = Conflicts();
    EXPECT_EQ(view.sharing, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(view.changed, std::vector<Mac>{MacC});
}

TEST_F(CameraListTest, clearedListForgetsTheAddresses)
{
    Receive(MacA, {192, 0, 2, 10});
    Receive(MacB, {192, 0, 2, 10});
    ClearCameraList();
    Receive(MacA, {192, 0, 2, 10});
    const ConflictView view = Conflicts();
    // If the addresses outlived the list, A would still seem to share .10 with the B that is gone.
    EXPECT_EQ(view.sharing, std::vector<bool>{false});
    EXPECT_TRUE(view.changed.empty());
}

TEST_F(CameraListTest, replyWithoutItsCardLeavesTheCardUnknown)
{
    NetworkCard card;
    card.name = "lan7";
    card.addresses = {{{192, 0, 2, 1}, {255, 255, 255, 0}}};
    ReplyFields f;
    f.mac = MacA;
    const auto datagram = ReplyDatagram(f);
    StoreReply(AreaOf(datagram), static_cast<long>(datagram.size()), nullptr, &card);
    {
        const CameraListLock lock;
        EXPECT_EQ(CameraList.head->interfaceName, "lan7");
        EXPECT_EQ(CameraList.head->sameSubnet, std::optional<bool>(true));
    }
    // The next reply came by a card that is gone: nothing is known of its subnet either.
    StoreReply(AreaOf(datagram), static_cast<long>(datagram.size()), nullptr, nullptr);
    const CameraListLock lock;
    // The old name lan7 must not stay: an entry tells the card of its latest reply only.
    EXPECT_EQ(CameraList.head->interfaceName, "");
    EXPECT_FALSE(CameraList.head->sameSubnet.has_value());
}

} // namespace
