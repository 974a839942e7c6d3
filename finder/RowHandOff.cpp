#include "RowHandOff.h"

#include "CameraList.h"

#include <utility>

namespace {

// The object the camera callback hands its rows to, or null; guarded by listSemaphore. A plain
// pointer, so that nothing is destroyed under a receive thread that runs on while the process
// ends.
RowHandOff* connectedHandOff = nullptr;

} // namespace

RowHandOff::RowHandOff(const void* callbackContext, Wake wake_)
    : context(callbackContext), wake(std::move(wake_))
{}

RowHandOff::~RowHandOff()
{
    Disconnect();
}

void RowHandOff::Connect()
{
    const CameraListLock lock;
    connectedHandOff = this;
}

void RowHandOff::Disconnect()
{
    const CameraListLock lock;
    if (connectedHandOff == this) {
        connectedHandOff = nullptr;
    }
    waiting.clear();
    isWaiting.clear();
    wakePending = false;
}

void RowHandOff::QueueLastTouched(void* context)
{
    RowHandOff* const handOff = connectedHandOff;
    CameraEntry* const entry = CameraList.lastTouched;
    if (handOff == nullptr || handOff->context != context || entry == nullptr) {
        return;
    }
    handOff->Queue(entry);
    // An address conflict involves two rows: the other camera's row shows it begin or end too.
    for (CameraEntry* const other : CameraList.conflictChanged) {
        if (other != nullptr) {
            handOff->Queue(other);
        }
    }
    if (!handOff->wakePending) {
        handOff->WakeAgain();
    }
}

void RowHandOff::WakeAgain()
{
    // Should the wake fail, the next update tries again.
    wakePending = wake();
}

void RowHandOff::Queue(CameraEntry* entry)
{
    if (isWaiting.insert(entry).second) {
        waiting.push_back(entry);
    }
}

RowUpdate RowHandOff::Place(CameraEntry& entry)
{
    if (entry.listIndex == -1) {
        entry.listIndex = rowsPlaced++;
    }
    return RowUpdateOf(entry);
}

std::vector<RowUpdate> RowHandOff::Take(std::size_t limit, bool& more)
{
    std::vector<RowUpdate> rows;
    more = false;
    if (connectedHandOff != this) {
        wakePending = false;
        return rows;
    }
    while (rows.size() < limit && !waiting.empty()) {
        CameraEntry* const entry = waiting.front();
        waiting.pop_front();
        isWaiting.erase(entry);
        rows.push_back(Place(*entry));
    }
    more = !waiting.empty();
    if (!more) {
        wakePending = false;
    }
    return rows;
}

std::vector<RowUpdate> RowHandOff::Cut(int rowCount)
{
    std::vector<RowUpdate> rows;
    const CameraListLock lock;
    // Waiting entries were stored before the list was emptied, and are gone, or since, and get
    // their rows here.
    waiting.clear();
    isWaiting.clear();
    rowsPlaced = rowCount;
    for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        rows.push_back(Place(*entry));
    }
    return rows;
}
