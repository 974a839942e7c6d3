#include "CameraList.h"

#include "DiscoveryDatagram.h"
#include "NetworkCards.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

CameraListRecord CameraList;

namespace {

// The entries of CameraList by MAC address, so that a burst of replies from many devices is
// stored without walking the list for each. Guarded by listSemaphore and kept in step with the
// list: one key for every entry. The list owns the entries. Never destroyed, as the receive
// thread may still store replies while the process ends.
using MacIndex = std::unordered_map<std::uint64_t, CameraEntry*>;
MacIndex& macIndex = *new MacIndex;

// The entries of CameraList by the IP address they report, so that a conflict is found without
// walking the list. Guarded by listSemaphore; every entry stands under its current address.
// Never destroyed, like macIndex.
using AddressIndex = std::unordered_map<std::uint32_t, std::vector<CameraEntry*>>;
AddressIndex& addressIndex = *new AddressIndex;

std::uint32_t AddressKey(const std::array<std::uint8_t, 4>& ip)
{
    return std::uint32_t{ip[0]} << 24 | std::uint32_t{ip[1]} << 16 | std::uint32_t{ip[2]} << 8 |
           ip[3];
}

// Takes the entry from under its old address; returns the entry left alone there, whose
// conflict has ended, or null.
CameraEntry* LeaveAddress(CameraEntry& entry, const std::array<std::uint8_t, 4>& ip)
{
    const auto found = addressIndex.find(AddressKey(ip));
    if (found == addressIndex.end()) {
        return nullptr;
    }
    std::vector<CameraEntry*>& sharing = found->second;
    std::erase(sharing, &entry);
    if (sharing.empty()) {
        addressIndex.erase(found);
        return nullptr;
    }
    return sharing.size() == 1 ? sharing.front() : nullptr;
}

// Puts the entry under its new address; returns the one entry that was there before, whose
// conflict has begun, or null.
CameraEntry* JoinAddress(CameraEntry& entry, const std::array<std::uint8_t, 4>& ip)
{
    std::vector<CameraEntry*>& sharing = addressIndex[AddressKey(ip)];
    sharing.push_back(&entry);
    return sharing.size() == 2 ? sharing.front() : nullptr;
}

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

// The entry with this MAC address, appended at the tail when the device is new, and then
// standing under `ip` in the address index, with `conflictBegun` set to the one entry already
// there, if any. Null when the list is full or memory for a new entry cannot be obtained.
// Called with listSemaphore held.
CameraEntry* FindOrAppend(const std::array<std::uint8_t, 6>& mac,
                          const std::array<std::uint8_t, 4>& ip, CameraEntry*& conflictBegun)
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
    entry->ip = ip;
    try {
        conflictBegun = JoinAddress(*entry, ip);
    } catch (const std::bad_alloc&) {
        macIndex.erase(key);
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

bool SharesAddress(const CameraEntry& entry)
{
    const auto found = addressIndex.find(AddressKey(entry.ip));
    return found != addressIndex.end() && found->second.size() > 1;
}

void SetCameraCallback(CameraCallback callback)
{
    CameraList.cameraCallback = callback;
}

void ClearCameraList()
{
    CameraEntry* entry = nullptr;
    MacIndex index;
    AddressIndex addresses;
    {
        const CameraListLock lock;
        entry = std::exchange(CameraList.head, nullptr);
        CameraList.tail = nullptr;
        CameraList.lastTouched = nullptr;
        CameraList.conflictChanged = {};
        index.swap(macIndex);
        addresses.swap(addressIndex);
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
    CameraList.conflictChanged = {};
    CameraEntry* entry = FindOrAppend(reply->mac, reply->ip, CameraList.conflictChanged[1]);
    if (entry == nullptr) {
        return;
    }
    if (entry->ip != reply->ip) {
        try {
            const std::array<std::uint8_t, 4> oldIp = entry->ip;
            CameraEntry* const joined = JoinAddress(*entry, reply->ip);
            CameraList.conflictChanged = {LeaveAddress(*entry, oldIp), joined};
        } catch (const std::bad_alloc&) {
            // Without room in the index the reply is dropped: the entry stays as it was.
            return;
        }
    }
    Store(*entry, *reply);
    static_cast<ReplyArrival&>(*entry) = std::move(arrival);
    CameraList.lastTouched = entry;
    if (CameraList.cameraCallback != nullptr) {
        CameraList.cameraCallback(context);
    }
}
