#pragma once

#include "CameraTable.h"
#include "FinderMenus.h"
#include "RowOrder.h"

#include <optional>
#include <string>
#include <vector>
#include <windows.h>

// The finder's report-view ListView, virtual so that a site of 65,536 cameras costs no item per
// row: it shows the camera table through the filter in the chosen order, and keeps the
// highlight on the selected camera, by MAC address, however rows move.
class CameraListView
{
public:
    // `list` is the template's ListView, in the dialog `dialog`.
    CameraListView(HWND dialog, HWND list);

    // Columns as wide as their widest text, in the dialog's units so that they follow the DPI;
    // returns the width they take together, in pixels.
    int SizeColumns();
    // After a change of DPI from `oldDpi` to `newDpi`: columns keep their share.
    void ScaleColumns(int oldDpi, int newDpi);

    void Show(const std::vector<RowUpdate>& updates);
    void Clear();
    // `latin1` is the filter box's text.
    void SetFilter(const std::string& latin1);
    bool IsFiltered() const { return filter.IsActive(); }
    void SortBy(SortState sort);
    SortState Sort() const { return sort; }

    int CameraCount() const { return table.Size(); }
    int ShownCount() const { return static_cast<int>(shown.size()); }

    // The camera of the highlighted row, nothing when none is highlighted. A camera the filter
    // hides is not highlighted; it is again once the filter shows it.
    std::optional<CameraMac> SelectedMac() const { return selectedShown ? selected : std::nullopt; }
    // The camera of the row at a point of the list's client area; nothing on empty space.
    std::optional<CameraMac> CameraAt(POINT client) const;
    // The highlighted row's rectangle, for a menu opened by keyboard; the list's top left corner
    // when none is.
    POINT SelectedRowCorner() const;

    // Notifications of the list; returns whether it handled the message, with its result.
    bool OnNotify(const NMHDR& header, LRESULT& result);

private:
    void Reorder();
    void Highlight();
    void ShowSortArrow();
    std::wstring CellText(const CameraRow& row, int column) const;

    const HWND dialog;
    const HWND list;
    CameraTable table;
    RowFilter filter;
    SortState sort;
    // Table rows in the order the list shows them.
    std::vector<int> shown;
    std::optional<CameraMac> selected;
    bool selectedShown = false;
    // The list reports the highlight it is given back; that is no choice of the user's.
    bool highlighting = false;
    // The text handed to the list for one cell; it must outlive the notification.
    std::wstring cellText;
};
