#include "RowHandOff.h"

#include "CameraList.h"

namespace {

// The object the camera callback hands its rows to, or null; guarded by listSemaphore. A plain
// pointer, so that nothing is destroyed under a receive thread that runs on while the process
// ends.
RowHandOff* connectedHandOff = nullptr;

} // namespace

RowHandOff::RowHandOff(HWND window_, UINT message_) : window(window_), message(message_) {}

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
}

void RowHandOff::QueueLastTouched(void* context)
{
    RowHandOff* const handOff = connectedHandOff;
    CameraEntry* const entry = CameraList.lastTouched;
    if (handOff == nullptr || handOff != context || entry == nullptr) {
        return;
    }
    handOff->Queue(entry);
    // A conflict involves two rows: the other camera's row shows it begin or end too.
    for (CameraEntry* const other : CameraList.conflictChanged) {
        if (other != nullptr) {
            handOff->Queue(other);
        }
    }
    if (!handOff->messagePosted) {
        // Posting never waits for the GUI thread. Should the queue be full, the next reply
        // tries again.
        handOff->messagePosted = PostMessageW(handOff->window, handOff->message, 0, 0) != 0;
    }
}

void RowHandOff::Queue(CameraEntry* entry)
{
    if (isWaiting.insert(entry).second) {
        waiting.push_back(entry);
    }
}

std::vector<RowUpdate> RowHandOff::Take(std::size_t limit, bool& more)
{
    std::vector<RowUpdate> rows;
    const CameraListLock lock;
    messagePosted = false;
    if (connectedHandOff != this) {
        more = false;
        return rows;
    }
    while (rows.size() < limit && !waiting.empty()) {
        CameraEntry* const entry = waiting.front();
        waiting.pop_front();
        isWaiting.erase(entry);
        if (entry->listIndex == -1) {
            entry->listIndex = rowsPlaced++;
        }
        rows.push_back(RowUpdateOf(*entry));
    }
    more = !waiting.empty();
    if (more) {
        messagePosted = PostMessageW(window, message, 0, 0) != 0;
    }
    return rows;
}

std::vector<RowUpdate> RowHandOff::Cut(int rowCount)
{
    std::vector<RowUpdate> rows;
    const CameraListLock lock;
    waiting.clear();
    isWaiting.clear();
    rowsPlaced = rowCount;
    for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        if (entry->listIndex == -1) {
            entry->listIndex = rowsPlaced++;
        }
        rows.push_back(RowUpdateOf(*entry));
    }
    return rows;
}
