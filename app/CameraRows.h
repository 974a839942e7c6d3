#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <unordered_set>

class QListWidget;
class QListWidgetItem;
struct CameraEntry;

using CameraMac = std::array<std::uint8_t, 6>;

// The item data role in which each row carries its camera's MAC address (6 bytes).
inline constexpr int kCameraMacRole = Qt::UserRole;

// The camera a row stands for; nothing for a row that stands for none.
std::optional<CameraMac> CameraOfRow(const QListWidgetItem& row);

// The entry of the camera whose row is highlighted, read from the row now, so that what an
// action reaches is always what the user sees chosen. Null when no row is highlighted or its
// camera has left CameraList. Caller holds listSemaphore.
CameraEntry* SelectedCamera(const QListWidget& list);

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

// What the GUI thread takes of an entry, under listSemaphore, to write its row.
struct RowUpdate
{
    CameraMac mac{};
    // The place of the camera in the order rows are sorted by address: address, then port,
    // then the order of arrival among cameras that share both.
    std::uint64_t addressOrder = 0;
    std::int32_t listIndex = 0;
    RowLook look;
};

// Caller holds listSemaphore. An entry's first row goes to the bottom of the list and fixes its
// listIndex; `rowCount` is the number of rows once every earlier update is shown, and counts
// this one too.
RowUpdate PlaceRow(CameraEntry& entry, int& rowCount);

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

    // Rows stand in the order their cameras were first heard, or numerically by address and
    // port. Sorting moves rows, never the highlight off its camera.
    void SortByAddress(bool byAddress);
    bool SortsByAddress() const { return byAddress; }

    // From now on the camera callback hands its rows to this object; one object at a time.
    void Connect();
    // No update reaches the list after this returns, not even one already on its way.
    void Disconnect();

    // For the camera callback: queues CameraList.lastTouched for the connected object, when
    // `context` is its context. Runs on the receive thread with listSemaphore held.
    static void QueueLastTouched(const void* context);

    // After the list has been emptied with ClearCameraList and the rows removed: drops every
    // waiting update, whose entry may be freed, forgets the removed rows, and gives each entry
    // stored since its row.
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
    // Makes the camera's row, or changes the one it has.
    void Show(const RowUpdate& update);

    QListWidget& list;
    const void* const context;

    // Guarded by listSemaphore; written by the receive thread and the GUI thread.
    std::deque<CameraEntry*> waiting;
    std::unordered_set<const CameraEntry*> isWaiting;
    // A drain is on its way and will take everything waiting.
    bool wakePending = false;

    // GUI thread only, as are the rows.
    bool byAddress = false;
    // Each camera's row by MAC address; GUI thread only. Emptied with the rows.
    std::map<CameraMac, QListWidgetItem*> rowOfCamera;
};
