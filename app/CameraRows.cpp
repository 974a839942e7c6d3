#include "CameraRows.h"

#include "CameraList.h"
#include "FinderTexts.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The GUI thread writes waiting rows in slices this long, so that a flood of replies never
// keeps it from painting and from its timers.
constexpr qint64 kRowSliceNs = 2'000'000;
// listSemaphore is given back to the receive thread after this many rows.
constexpr int kRowsPerLock = 64;
// While it drains a burst of replies the receive thread takes listSemaphore again and again;
// the GUI thread waits for it no longer than this before it lets its event loop run, since on a
// busy machine a thread woken from that wait may wait again for a core.
constexpr std::chrono::microseconds kRowLockWait{200};

// The object the camera callback hands its rows to, or null; guarded by listSemaphore. A plain
// pointer, so that nothing is destroyed under a receive thread that runs on while the process
// ends.
RowHandOff* connectedHandOff = nullptr;

// Gives back a listSemaphore taken with try_acquire.
struct ReleaseOnExit
{
    ReleaseOnExit() = default;
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() { CameraList.listSemaphore.release(); }
};

} // namespace

std::optional<CameraMac> CameraOfRow(const QModelIndex& row)
{
    const QByteArray bytes = row.data(kCameraMacRole).toByteArray();
    CameraMac mac{};
    if (bytes.size() != static_cast<qsizetype>(mac.size())) {
        return std::nullopt;
    }
    std::copy(bytes.begin(), bytes.end(), mac.begin());
    return mac;
}

CameraEntry* SelectedCamera(const QAbstractItemView& table)
{
    const QModelIndexList selection = table.selectionModel()->selectedRows();
    if (selection.isEmpty()) {
        return nullptr;
    }
    const std::optional<CameraMac> mac = CameraOfRow(selection.front());
    return mac ? FindCamera(*mac) : nullptr;
}

QString WarningOf(const CameraEntry& entry)
{
    return QString::fromStdString(WarningOf(RowUpdateOf(entry).row, CardText(entry.interfaceName)));
}

RowUpdate PlaceRow(CameraEntry& entry, int& rowCount)
{
    if (entry.listIndex == -1) {
        entry.listIndex = rowCount++;
    }
    return RowUpdateOf(entry);
}

RowHandOff::RowHandOff(CameraRowsModel& rows, const void* callbackContext)
    : model(rows), context(callbackContext)
{
    // A queued signal rather than a queued call: the event that carries it is made and freed
    // by Qt alone, so ThreadSanitizer, blind to Qt's own locks, sees no object of ours pass
    // between threads.
    connect(this, &RowHandOff::DrainWanted, this, &RowHandOff::Drain, Qt::QueuedConnection);
}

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

void RowHandOff::QueueLastTouched(const void* context)
{
    RowHandOff* const handOff = connectedHandOff;
    CameraEntry* const entry = CameraList.lastTouched;
    if (handOff == nullptr || handOff->context != context || entry == nullptr) {
        return;
    }
    handOff->Queue(entry);
    handOff->QueueConflictChanges();
    if (!handOff->wakePending) {
        handOff->wakePending = true;
        emit handOff->DrainWanted();
    }
}

void RowHandOff::Queue(CameraEntry* entry)
{
    if (isWaiting.insert(entry).second) {
        waiting.push_back(entry);
    }
}

void RowHandOff::QueueConflictChanges()
{
    // An address conflict involves two rows: the other camera's row shows it begin or end too.
    for (CameraEntry* const other : CameraList.conflictChanged) {
        if (other != nullptr) {
            Queue(other);
        }
    }
}

void RowHandOff::Drain()
{
    QElapsedTimer slice;
    slice.start();
    std::vector<RowUpdate> rows;
    for (;;) {
        // Rows are placed under the lock, which the receive thread needs for every reply, and
        // shown after it has been given back.
        bool drained = false;
        rows.clear();
        {
            if (!CameraList.listSemaphore.try_acquire_for(kRowLockWait)) {
                break;
            }
            const ReleaseOnExit release;
            if (connectedHandOff != this) {
                return;
            }
            int rowCount = model.rowCount();
            for (int n = 0; n < kRowsPerLock && !waiting.empty(); ++n) {
                CameraEntry* const entry = waiting.front();
                waiting.pop_front();
                isWaiting.erase(entry);
                rows.push_back(PlaceRow(*entry, rowCount));
            }
            drained = waiting.empty();
            if (drained) {
                wakePending = false;
            }
        }
        model.Show(rows);
        if (drained) {
            return;
        }
        if (slice.nsecsElapsed() >= kRowSliceNs) {
            break;
        }
    }
    emit DrainWanted();
}

void RowHandOff::Cut()
{
    std::vector<RowUpdate> rows;
    {
        const CameraListLock lock;
        // Waiting entries were stored before the list was emptied, and are gone, or since, and
        // get their rows here, in list order, with what they hold now.
        waiting.clear();
        isWaiting.clear();
        int rowCount = model.rowCount();
        for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
            rows.push_back(PlaceRow(*entry, rowCount));
        }
    }
    // Shown without the lock: views answer the new rows with slots that take it.
    model.Show(rows);
}
