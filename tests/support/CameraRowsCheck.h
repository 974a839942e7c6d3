#pragma once

class QListWidget;

// Every entry of CameraList has the row at its listIndex, in list order, showing the entry's
// current row text, and the list holds no other row. Call on the list's thread.
bool RowsMatchCameraList(const QListWidget& list);
