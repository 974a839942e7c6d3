#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <deque>
#include <unordered_set>

class QListWidget;
struct CameraEntry;

// What a camera's row shows: its text, a tooltip with the camera's details, and a warning when
// another camera reports the same address or the camera's address lies outside the subnets of
// the card it answered on.
struct RowLook
{
    QString text;
    QString toolTip;
    // Empty for a camera with nothing to warn of; otherwise the sentences that say why its web
    // page may not open, which screen readers read with the row.
    QString warning;
    // The warning's icon, null without a warning.
    QIcon icon;
};

// The row text of an entry: dotted address, with ":port" unless the port is 0 or 80.
QString RowTextOf(const CameraEntry& entry);

// The whole row of an entry; caller holds listSemaphore. On the GUI thread.
RowLook RowLookOf(const CameraEntry& entry);

// Where an entry's row goes: its first row goes to the bottom of the list and fixes its
// listIndex, a later one replaces its row in place.
struct RowPlacement
{
    int index = 0;
    bool replaces = false;
};

// Caller holds listSemaphore. `rowCount` is the number of rows once every earlier placement is
// shown, and counts this one too.
RowPlacement PlaceRow(CameraEntry& entry, int& rowCount);

// Shows a placed row; needs no lock, as only the GUI thread reads listIndex back against rows.
// Rows stand where they are put and are never sorted.
void ShowRow(QListWidget& list, RowPlacement placement, const RowLook& look);

// Carries the receive thread's row updates to a list on the GUI thread. The receive thread,
// holding listSemaphore, queues the entry it has just stored and wakes the GUI thread without
// waiting for it; the GUI thread writes the rows in time slices. At most one update per camera
// waits: a camera already waiting keeps its place, and its row gets the entry's text as it is
// when the row is written. Since waiting cameras are taken in the order in which they began to
// wait, rows and listIndex come out as if every reply's row were written at once, in reply order.
class RowHandOff : public QObject
{
    Q_OBJECT

public:
    // Updates for callbacks whose context is `callbackContext` go to `listBox`, once connected.
    RowHandOff(QListWidget& listBox, const void* callbackContext);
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

    QListWidget& list;
    const void* const context;

    // Guarded by listSemaphore; written by the receive thread and the GUI thread.
    std::deque<CameraEntry*> waiting;
    std::unordered_set<const CameraEntry*> isWaiting;
    // A drain is on its way and will take everything waiting.
    bool wakePending = false;
};
