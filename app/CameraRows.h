#pragma once

#include <QString>

class QListWidget;
struct CameraEntry;

// What a camera's row shows: its text, a tooltip with the camera's details, and a warning when
// the camera's address lies outside the subnets of the card it answered on.
struct RowLook
{
    QString text;
    QString toolTip;
    bool outsideSubnet = false;
};

// One reply's row, built on the receive thread from the entry just stored and applied later on
// the GUI thread, under listSemaphore.
struct RowWork
{
    CameraEntry* entry = nullptr;
    RowLook look;
};

// The row text of an entry: dotted address, with ":port" unless the port is 0 or 80.
QString RowTextOf(const CameraEntry& entry);

// The whole row of an entry; caller holds listSemaphore.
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
