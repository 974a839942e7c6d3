#include "CameraRows.h"

#include "CameraList.h"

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
constexpr std::size_t kRowsPerLock = 64;
// While it drains a burst of replies the receive thread takes listSemaphore again and again;
// the GUI thread waits for it no longer than this before it lets its event loop run, since on a
// busy machine a thread woken from that wait may wait again for a core.
constexpr std::chrono::microseconds kRowLockWait{200};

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

RowDrain::RowDrain(CameraRowsModel& rows, const void* callbackContext)
    : model(rows), handOff(callbackContext, [this] {
          emit DrainWanted();
          return true;
      })
{
    // A queued signal rather than a queued call: the event that carries it is made and freed
    // by Qt alone, so ThreadSanitizer, blind to Qt's own locks, sees no object of ours pass
    // between threads.
    connect(this, &RowDrain::DrainWanted, this, &RowDrain::Drain, Qt::QueuedConnection);
}

RowDrain::~RowDrain()
{
    handOff.Disconnect();
}

void RowDrain::Connect()
{
    handOff.Connect();
}

void RowDrain::Disconnect()
{
    handOff.Disconnect();
}

void RowDrain::Drain()
{
    QElapsedTimer slice;
    slice.start();
    std::vector<RowUpdate> rows;
    for (;;) {
        // Rows are placed under the lock, which the receive thread needs for every reply, and
        // shown after it has been given back.
        bool more = false;
        {
            if (!CameraList.listSemaphore.try_acquire_for(kRowLockWait)) {
                break;
            }
            const ReleaseOnExit release;
            rows = handOff.Take(kRowsPerLock, more);
        }
        model.Show(rows);
        if (!more) {
            return;
        }
        if (slice.nsecsElapsed() >= kRowSliceNs) {
            break;
        }
    }
    emit DrainWanted();
}

void RowDrain::Cut()
{
    // Shown without the lock: views answer the new rows with slots that take it.
    model.Show(handOff.Cut(model.rowCount()));
}
