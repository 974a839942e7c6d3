#pragma once

#include "CameraRowsModel.h"
#include "RowHandOff.h"

#include <QObject>
#include <optional>

class QAbstractItemView;
class QModelIndex;
struct CameraEntry;

// The camera a row stands for; nothing for an index that stands for none.
std::optional<CameraMac> CameraOfRow(const QModelIndex& row);

// The entry of the camera whose row is highlighted, read from the row now, so that what an
// action reaches is always what the user sees chosen. Null when no row is highlighted or its
// camera has left CameraList. Caller holds listSemaphore.
CameraEntry* SelectedCamera(const QAbstractItemView& table);

// Writes the rows that the receive thread hands off into the table's model, on the GUI thread,
// in time slices, so that a flood of replies never keeps the GUI thread from painting.
class RowDrain : public QObject
{
    Q_OBJECT

public:
    // Updates for callbacks whose context is `callbackContext` go to `rows`, once connected.
    RowDrain(CameraRowsModel& rows, const void* callbackContext);
    ~RowDrain() override;

    // From now on the camera callback hands its rows to this object; one object at a time.
    void Connect();
    // No update reaches the list after this returns, not even one already on its way.
    void Disconnect();

    // After the list has been emptied with ClearCameraList and the rows removed: drops every
    // waiting update, whose entry may be freed, and gives each entry stored since its row.
    void Cut();

signals:
    // Emitted from the receive thread; reaches Drain on the GUI thread through Qt's queue.
    void DrainWanted();

private:
    // Writes waiting rows for a few milliseconds, then lets the event loop run.
    void Drain();

    CameraRowsModel& model;
    RowHandOff handOff;
};
