#pragma once

#include <QString>
#include <cstdint>

class QListWidget;
struct CameraEntry;

// One reply's row, built on the receive thread from the entry just stored and applied later on
// the GUI thread. `entry` names the entry only: it may be dereferenced once the GUI thread has
// checked, under listSemaphore, that `generation` is still the list's current one.
struct RowWork
{
    std::uint64_t generation = 0;
    CameraEntry* entry = nullptr;
    QString text;
};

// The row text of an entry: dotted address, with ":port" unless the port is 0 or 80.
QString RowTextOf(const CameraEntry& entry);

// Shows `text` as the entry's row: its first row goes to the bottom of the list and fixes its
// listIndex, a later one replaces the row in place. The rows are never sorted. Caller holds
// listSemaphore.
void ApplyRow(QListWidget& list, CameraEntry& entry, const QString& text);
