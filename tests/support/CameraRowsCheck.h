#pragma once

class QAbstractItemModel;

// Every entry of CameraList has the row at its listIndex, in list order, showing the entry's
// current row text in the first column, and the rows hold no other camera. For rows in the
// order the cameras answered, unfiltered. Call on the rows' thread.
bool RowsMatchCameraList(const QAbstractItemModel& rows);
