#pragma once

#include "CameraRow.h"

#include <deque>
#include <unordered_set>
#include <vector>
#include <windows.h>

struct CameraEntry;

// Carries the receive thread's row updates to the finder window on the GUI thread. The receive
// thread, holding listSemaphore, queues the entry it has just stored and posts one message to the
// window unless one is already on its way, so that a flood of replies costs one message per
// drain; it never waits for the GUI thread. At most one update per camera waits, and waiting
// cameras are taken in the order in which they began to wait, so rows come out as if every
// reply's row were written at once, in reply order. Nothing is lost: each entry that waits gets
// its row with what it holds when the GUI thread takes it.
class RowHandOff
{
public:
    // Posts `message` to `window` when updates wait.
    RowHandOff(HWND window, UINT message);
    ~RowHandOff();
    RowHandOff(const RowHandOff&) = delete;
    RowHandOff& operator=(const RowHandOff&) = delete;

    // From now on the camera callback hands its rows to this object; one object at a time.
    void Connect();
    // No update reaches the window after this returns.
    void Disconnect();

    // The camera callback: queues CameraList.lastTouched, and the entries whose address conflict
    // changed with it. Runs on the receive thread with listSemaphore held.
    static void QueueLastTouched(void* context);

    // On the GUI thread, when the message arrives: the rows of at most `limit` waiting cameras,
    // placed in the list; `more` says that others still wait, and another message is posted.
    std::vector<RowUpdate> Take(std::size_t limit, bool& more);
    // After ClearCameraList: drops every waiting update, whose entry may be freed, and gives
    // each entry stored since its row, in list order.
    std::vector<RowUpdate> Cut(int rowCount);

private:
    // Called with listSemaphore held.
    void Queue(CameraEntry* entry);

    const HWND window;
    const UINT message;
    // Guarded by listSemaphore; written by the receive thread and the GUI thread.
    std::deque<CameraEntry*> waiting;
    std::unordered_set<const CameraEntry*> isWaiting;
    int rowsPlaced = 0;
    bool messagePosted = false;
};
