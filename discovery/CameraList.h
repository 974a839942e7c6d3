#pragma once

#include <array>
#include <cstdint>
#include <semaphore>

// One found device. Entries are created zero-filled by the receive loop and
// freed only by ClearCameraList, all at once.
struct CameraEntry
{
    std::array<std::uint8_t, 4> tag{};
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> netmask{};
    std::array<std::uint8_t, 4> gateway{};
    std::array<std::uint8_t, 20> extra{};
    std::int32_t listIndex = -1;
    CameraEntry* next = nullptr;
    std::int32_t httpPort = 0;
    std::int32_t secondPort = 0;
    bool flagByte = false;
    bool hasFlagByte = false;
    // False when the camera's address is outside every subnet of this computer.
    bool sameSubnet = true;
};

// Called on the receive thread, with listSemaphore held, once for every accepted reply.
using CameraCallback = void (*)(void* context);

// The process-wide list of found devices in discovery order, keyed by MAC address.
struct CameraListRecord
{
    CameraEntry* head = nullptr;
    CameraEntry* tail = nullptr;
    CameraEntry* lastTouched = nullptr;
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

// The entry of the row the user last selected; not owned. Used on the dialog thread only,
// and its fields are read under listSemaphore.
extern CameraEntry* SelectedCamera;

// Replaces the registered callback; called once, before RxThread starts.
void SetCameraCallback(CameraCallback callback);

// Frees every entry and resets head, tail and lastTouched; the callback stays registered.
void ClearCameraList();

// Broadcasts the 7-byte probe; returns the send's result (negative on failure).
int SendProbe();

// Stores one received datagram the way the receive loop does: the acceptance tests, the
// lookup by MAC, the update of the entry and the callback, all under listSemaphore.
// `receiveArea` is the zero-filled 100-byte area and `received` what the receive reported.
void StoreReply(const std::array<std::uint8_t, 100>& receiveArea, long received, void* context);
