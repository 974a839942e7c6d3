#pragma once

#include "CameraRow.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <unordered_set>
#include <vector>

struct CameraEntry;

// Carries the receive thread's row updates to the finder window on the GUI thread. The receive
// thread, holding listSemaphore, queues the entry it has just stored and wakes the GUI thread
// unless a wake is already on its way, so that a flood of replies costs one wake per drain; it
// never waits for the GUI thread. At most one update per camera waits: a camera already waiting
// keeps its place, and its row gets the entry's text as it is when the GUI thread takes it.
// Since waiting cameras are taken in the order in which they began to wait, rows and listIndex
// come out as if every reply's row were written at once, in reply order.
class RowHandOff
{
public:
    // Asks, without waiting, for the GUI thread to call Take soon; says whether that request is
    // on its way. Called with listSemaphore held, on the receive thread or from WakeAgain.
    using Wake = std::function<bool()>;

    // Updates for callbacks whose context is `callbackContext` wait here, once connected.
    RowHandOff(const void* callbackContext, Wake wake);
    ~RowHandOff();
    RowHandOff(const RowHandOff&) = delete;
    RowHandOff& operator=(const RowHandOff&) = delete;

    // From now on the camera callback hands its rows to this object; one object at a time.
    void Connect();
    // No update can be taken after this returns, not even one already on its way.
    void Disconnect();

    // The camera callback: queues CameraList.lastTouched for the connected object, when
    // `context` is its context, and the entries whose address conflict changed with it. Runs on
    // the receive thread with listSemaphore held.
    static void QueueLastTouched(void* context);

    // Caller holds listSemaphore, on the GUI thread. The rows of at most `limit` waiting
    // cameras, an entry's first row placed at the bottom of the list, which fixes its
    // listIndex; nothing once disconnected. `more` says that others still wait: the caller
    // takes them later, after WakeAgain when it first lets its event loop run. When none waits,
    // the next update wakes the GUI thread.
    std::vector<RowUpdate> Take(std::size_t limit, bool& more);
    // Caller holds listSemaphore: wakes the GUI thread again, as an update does.
    void WakeAgain();

    // After the list has been emptied with ClearCameraList and the list shows `rowCount` rows:
    // drops every waiting update, whose entry may be freed, and gives each entry stored since
    // its row, in list order, with what it holds now.
    std::vector<RowUpdate> Cut(int rowCount);

private:
    // Both called with listSemaphore held.
    void Queue(CameraEntry* entry);
    RowUpdate Place(CameraEntry& entry);

    const void* const context;
    const Wake wake;

    // Guarded by listSemaphore; written by the receive thread and the GUI thread.
    std::deque<CameraEntry*> waiting;
    std::unordered_set<const CameraEntry*> isWaiting;
    // The rows the list has once every update taken so far is shown.
    int rowsPlaced = 0;
    // A wake is on its way, and the GUI thread will take everything waiting.
    bool wakePending = false;
};
