#include "CameraRows.h"

#include "CameraList.h"
#include "CameraText.h"

#include <QListWidget>

QString RowTextOf(const CameraEntry& entry)
{
    return QString::fromStdString(CameraRowText(entry.ip, entry.httpPort));
}

RowPlacement PlaceRow(CameraEntry& entry, int& rowCount)
{
    if (entry.listIndex != -1) {
        return {entry.listIndex, true};
    }
    entry.listIndex = rowCount++;
    return {entry.listIndex, false};
}

void ShowRow(QListWidget& list, RowPlacement placement, const QString& text)
{
    if (placement.replaces) {
        delete list.takeItem(placement.index);
    }
    list.insertItem(placement.index, text);
}
