#include "CameraList.h"

#include "DiscoveryDatagram.h"
#include "NetworkCards.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

CameraListRecord CameraList;

namespace {

// The entries of CameraList by MAC address, so that a burst of replies from many devices is
// stored without walking the list for each. Guarded by listSemaphore and kept in step with the
// list: one key for every entry. The list owns the entries. Never destroyed, as the receive
// thread may still store replies while the process ends.
using MacIndex = std::unordered_map<std::uint64_t, CameraEntry*>;
MacIndex& macIndex = *new MacIndex;

// Replies from new MAC addresses dropped since the list was last emptied, and whether that has
// been reported; guarded by listSemaphore.
unsigned long long droppedReplies = 0;
bool droppedReported = false;

std::uint64_t MacKey(const std::array<std::uint8_t, 6>& mac)
{
    std::uint64_t key = 0;
    for (const std::uint8_t byte : mac) {
        key = key << 8 | byte;
    }
    return key;
}

// The entry with this MAC address, appended at the tail when the device is new. Null when the
// list is full or memory for a new entry cannot be obtained. Called with listSemaphore held.
CameraEntry* FindOrAppend(const std::array<std::uint8_t, 6>& mac)
{
    const std::uint64_t key = MacKey(mac);
    if (const auto found = macIndex.find(key); found != macIndex.end()) {
        return found->second;
    }
    if (macIndex.size() >= kMaxCameras) {
        ++droppedReplies;
        return nullptr;
    }
    auto* entry = new (std::nothrow) CameraEntry{};
    if (entry == nullptr) {
        return nullptr;
    }
    try {
        macIndex.emplace(key, entry);
    } catch (const std::bad_alloc&) {
        delete entry;
        return nullptr;
    }
    if (CameraList.tail == nullptr) {
        CameraList.head = entry;
    } else {
        CameraList.tail->next = entry;
    }
    CameraList.tail = entry;
    return entry;
}

// listIndex and next stay as they are; a short reply clears the ports and the flag's presence
// but leaves the flag's last value.
void Store(CameraEntry& entry, const DecodedReply& reply)
{
    const bool flagByte = entry.flagByte;
    static_cast<DecodedReply&>(entry) = reply;
    if (!reply.hasFlagByte) {
        entry.flagByte = flagByte;
    }
}

} // namespace

void SetCameraCallback(CameraCallback callback)
{
    CameraList.cameraCallback = callback;
}

void ClearCameraList()
{
    CameraEntry* entry = nullptr;
    MacIndex index;
    {
        const CameraListLock lock;
        entry = std::exchange(CameraList.head, nullptr);
        CameraList.tail = nullptr;
        CameraList.lastTouched = nullptr;
        index.swap(macIndex);
        droppedReplies = 0;
        droppedReported = false;
    }
    // The detached chain and its index are no longer reachable by anyone, so they are freed
    // outside the lock.
    while (entry != nullptr) {
        delete std::exchange(entry, entry->next);
    }
}

CameraEntry* FindCamera(const std::array<std::uint8_t, 6>& mac)
{
    const auto found = macIndex.find(MacKey(mac));
    return found == macIndex.end() ? nullptr : found->second;
}

void ReportDroppedCameras()
{
    unsigned long long dropped = 0;
    {
        const CameraListLock lock;
        if (droppedReported || droppedReplies == 0) {
            return;
        }
        droppedReported = true;
        dropped = droppedReplies;
    }
    std::fprintf(stderr,
                 "The camera list is full at %zu cameras: dropped %llu replies from new MAC "
                 "addresses\n",
                 kMaxCameras, dropped);
}

void StoreReply(const std::array<std::uint8_t, 100>& receiveArea, long received, void* context,
                const NetworkCard* arrivalCard)
{
    const std::optional<DecodedReply> reply = DecodeReply(receiveArea, received);
    if (!reply) {
        return;
    }
    ReplyArrival arrival;
    if (arrivalCard != nullptr) {
        arrival.interfaceName = arrivalCard->name;
        arrival.sameSubnet = InSameSubnet(reply->ip, arrivalCard->addresses);
    }
    const CameraListLock lock;
    CameraEntry* entry = FindOrAppend(reply->mac);
    if (entry == nullptr) {
        return;
    }
    Store(*entry, *reply);
    static_cast<ReplyArrival&>(*entry) = std::move(arrival);
    CameraList.lastTouched = entry;
    if (CameraList.cameraCallback != nullptr) {
        CameraList.cameraCallback(context);
    }
}
