#pragma once

#include "CameraRowsModel.h"

#include <QObject>
#include <QString>
#include <deque>
#include <optional>
#include <unordered_set>

class QAbstractItemView;
class QModelIndex;
struct CameraEntry;

// The camera a row stands for; nothing for an index that stands for none.
std::optional<CameraMac> CameraOfRow(const QModelIndex& row);

// The entry of the camera whose row is highlighted, read from the row now, so that what an
// action reaches is always what the user sees chosen. Null when no row is highlighted or its
// camera has left CameraList. Caller holds listSemaphore.
CameraEntry* SelectedCamera(const QAbstractItemView& table);

// The sentences that say why a camera's web page may not open, as its row shows them; empty
// for a camera with nothing to warn of. Caller holds listSemaphore.
QString WarningOf(const CameraEntry& entry);

// Caller holds listSemaphore. An entry's first row goes to the bottom of the list and fixes its
// listIndex; `rowCount` is the number of rows once every earlier update is shown, and counts
// this one too.
RowUpdate PlaceRow(CameraEntry& entry, int& rowCount);

// Carries the receive thread's row updates to the table's model on the GUI thread. The receive
// thread, holding listSemaphore, queues the entry it has just stored and wakes the GUI thread
// without waiting for it; the GUI thread writes the rows in time slices. At most one update per
// camera waits: a camera already waiting keeps its place, and its row gets the entry's text as it
// is when the row is written. Since waiting cameras are taken in the order in which they began to
// wait, rows and listIndex come out as if every reply's row were written at once, in reply order.
class RowHandOff : public QObject
{
    Q_OBJECT

public:
    // Updates for callbacks whose context is `callbackContext` go to `rows`, once connected.
    RowHandOff(CameraRowsModel& rows, const void* callbackContext);
    ~RowHandOff() override;

    // From now on the camera callback hands its rows to this object; one object at a time.
    void Connect();
    // No update reaches the list after this returns, not even one already on its way.
    void Disconnect();

    // For the camera callback: queues CameraList.lastTouched for the connected object, when
    // `context` is its context. Runs on the receive thread with listSemaphore held.
    static void QueueLastTouched(const void* context);

    // After the list has been emptied with ClearCameraList and the rows removed: drops every
    // waiting update, whose entry may be freed, and gives each entry stored since its row.
    void Cut();

signals:
    // Emitted from the receive thread; reaches Drain on the GUI thread through Qt's queue.
    void DrainWanted();

private:
    // Both called with listSemaphore held.
    void Queue(CameraEntry* entry);
    void QueueConflictChanges();
    // Writes waiting rows for a few milliseconds, then lets the event loop run.
    void Drain();

    CameraRowsModel& model;
    const void* const context;

    // Guarded by listSemaphore; written by the receive thread and the GUI thread.
    std::deque<CameraEntry*> waiting;
    std::unordered_set<const CameraEntry*> isWaiting;
    // A drain is on its way and will take everything waiting.
    bool wakePending = false;
};
