#include "CameraRowsCheck.h"

#include "CameraList.h"
#include "CameraText.h"

#include <QAbstractItemModel>
#include <QStringList>

bool RowsMatchCameraList(const QAbstractItemModel& list)
{
    // The rows are read before listSemaphore is taken, so the receive thread never waits for
    // the list.
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        rows << list.index(row, 0).data().toString();
    }
    const CameraListLock lock;
    int position = 0;
    for (const CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        if (entry->listIndex != position || position >= rows.size() ||
            rows[position] != QString::fromStdString(CameraRowText(entry->ip, entry->httpPort))) {
            return false;
        }
        ++position;
    }
    return position == rows.size();
}
