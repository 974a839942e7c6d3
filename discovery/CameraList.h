#pragma once

#include "DiscoveryDatagram.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <semaphore>
#include <string>

struct NetworkCard;

// The card a camera's latest reply arrived by.
struct ReplyArrival
{
    // Empty when the card is not known: the system did not say, or the card is gone.
    std::string interfaceName;
    // The camera's address lies in the subnet of an IPv4 address of that card, so its web page
    // can be reached from there. Nothing when the card is not known.
    std::optional<bool> sameSubnet;
};

// One found device: its latest decoded reply, with its place in the list. Entries are created
// zero-filled by the receive loop and freed only by ClearCameraList, all at once.
struct CameraEntry : DecodedReply, ReplyArrival
{
    std::int32_t listIndex = -1;
    CameraEntry* next = nullptr;
};

// Called on the receive thread, with listSemaphore held, once for every accepted reply.
using CameraCallback = void (*)(void* context);

// The process-wide list of found devices in discovery order, keyed by MAC address.
struct CameraListRecord
{
    CameraEntry* head = nullptr;
    CameraEntry* tail = nullptr;
    CameraEntry* lastTouched = nullptr;
    // Entries other than lastTouched whose address conflict began or ended with the latest
    // reply, null where there is none: a conflict involves two rows. The callback reads them.
    std::array<CameraEntry*, 2> conflictChanged{};
    CameraCallback cameraCallback = nullptr;
    // The only lock of the list: guards head, tail, lastTouched and every field of every
    // entry. It exists from static initialisation, so it is there before its first use.
    std::binary_semaphore listSemaphore{1};
};

extern CameraListRecord CameraList;

// Holds listSemaphore for its lifetime.
class CameraListLock
{
public:
    CameraListLock() { CameraList.listSemaphore.acquire(); }
    ~CameraListLock() { CameraList.listSemaphore.release(); }
    CameraListLock(const CameraListLock&) = delete;
    CameraListLock& operator=(const CameraListLock&) = delete;
};

// Replies are taken from anyone, so a host that makes up MAC addresses could grow the list
// without end; more than a /16 holds is never a real site.
inline constexpr std::size_t kMaxCameras = 65536;

// Whether another entry (another MAC address) reports the same IP address, as factory-fresh
// cameras do: neither can then be reached reliably at it. Caller holds listSemaphore.
bool SharesAddress(const CameraEntry& entry);

// Replaces the registered callback; called once, before RxThread starts.
void SetCameraCallback(CameraCallback callback);

// Frees every entry and resets head, tail and lastTouched; the callback stays registered.
void ClearCameraList();

// The entry with this MAC address, or null. Caller holds listSemaphore.
CameraEntry* FindCamera(const std::array<std::uint8_t, 6>& mac);

// Once the list has held kMaxCameras and replies from new MAC addresses were dropped, writes
// one line with their count to standard error; then nothing until the list has been emptied.
// The receive loop calls it whenever it has stored all waiting replies, so that a flood is
// counted whole before it is reported.
void ReportDroppedCameras();

// Stores one received datagram the way the receive loop does: the acceptance tests, the
// lookup by MAC, the update of the entry and the callback, all under listSemaphore. A reply
// from a new MAC address while the list holds kMaxCameras is dropped and counted.
// `receiveArea` is the zero-filled 100-byte area and `received` what the receive reported;
// `arrivalCard` the card the datagram came by, or null when it is not known.
void StoreReply(const std::array<std::uint8_t, 100>& receiveArea, long received, void* context,
                const NetworkCard* arrivalCard = nullptr);
