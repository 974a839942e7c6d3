#include "CameraRows.h"

#include "CameraList.h"
#include "CameraText.h"

#include <QListWidget>

QString RowTextOf(const CameraEntry& entry)
{
    return QString::fromStdString(CameraRowText(entry.ip, entry.httpPort));
}

void ApplyRow(QListWidget& list, CameraEntry& entry, const QString& text)
{
    if (entry.listIndex == -1)
        entry.listIndex = list.count();
    else
        delete list.takeItem(entry.listIndex);
    list.insertItem(entry.listIndex, text);
}
