/*
 * Runs a virtual list view of cameras: the control holds no row texts but asks for them through
 * OnNotify. The table holds the rows, and the shown vector maps each list index to a table row.
 * New rows, a new filter and a new sort order all end in Reorder, which rebuilds that vector, sets
 * the row count and has Highlight select the right row again. The selection is kept as a camera's
 * MAC rather than an index, so it follows the camera when rows move.
 */
#include "CameraListView.h"

#include "CameraText.h"
#include "FinderTexts.h"
#include "WideText.h"

#include <algorithm>
#include <commctrl.h>

namespace {

// Column widths in dialog units: as wide as each column's widest text in the template's font.
constexpr int kColumnUnits[kCameraColumnCount] = {74, 62, 50, 50, 44, 110};

} // namespace

CameraListView::CameraListView(HWND dialog_, HWND list_) : dialog(dialog_), list(list_)
{
    // The info-tip style makes the control send the LVN_GETINFOTIPW that OnNotify answers.
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER |
                                                LVS_EX_LABELTIP | LVS_EX_INFOTIP);
    for (int column = 0; column < kCameraColumnCount; ++column) {
        // A writable copy, as pszText is not const; the control copies the text on insertion.
        std::wstring name = WideFromUtf8(ColumnName(column));
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_SUBITEM;
        item.pszText = name.data();
        item.iSubItem = column;
        ListView_InsertColumn(list, column, &item);
    }
}

int CameraListView::SizeColumns()
{
    int total = 0;
    for (int column = 0; column < kCameraColumnCount; ++column) {
        RECT units{0, 0, kColumnUnits[column], 8};
        // Turns dialog units into pixels for the dialog's font: with a horizontal base unit of 8,
        // a width of 74 becomes 74 * 8 / 4 = 148.
        MapDialogRect(dialog, &units);
        ListView_SetColumnWidth(list, column, units.right);
        total += units.right;
    }
    return total;
}

void CameraListView::ScaleColumns(int oldDpi, int newDpi)
{
    // MulDiv returns -1 for a divisor of 0, which is no usable width.
    if (oldDpi <= 0 || newDpi <= 0) {
        return;
    }
    for (int column = 0; column < kCameraColumnCount; ++column) {
        // Starts from the present width, so a column the user has resized keeps its proportion:
        // from 96 to 144 DPI, 100 becomes 150.
        const int width = ListView_GetColumnWidth(list, column);
        ListView_SetColumnWidth(list, column, MulDiv(width, newDpi, oldDpi));
    }
}

void CameraListView::Show(const std::vector<RowUpdate>& updates)
{
    if (updates.empty()) {
        return;
    }
    const CameraTable::Changes changes = table.Show(updates);
    // Updates that alter nothing cause no redraw.
    if (changes.added == 0 && changes.changed.empty()) {
        return;
    }
    Reorder();
}

void CameraListView::Clear()
{
    table.Clear();
    // Forgotten before Reorder, whose Highlight would otherwise look for the old camera.
    selected.reset();
    Reorder();
}

void CameraListView::SetFilter(const std::string& latin1)
{
    if (filter.SetText(latin1)) {
        Reorder();
    }
}

void CameraListView::SortBy(SortState next)
{
    // Set first, since both calls below read it.
    sort = next;
    ShowSortArrow();
    Reorder();
}

void CameraListView::Reorder()
{
    shown = ShownRows(table, filter, sort.column, sort.descending);
    // The rows in view are drawn again; the scroll position stays.
    ListView_SetItemCountEx(list, static_cast<int>(shown.size()),
                            LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // The count was set without invalidating, so the redraw is asked for here, without erasing the
    // background, which could flicker.
    InvalidateRect(list, nullptr, FALSE);
    Highlight();
}

void CameraListView::Highlight()
{
    int index = -1;
    // Goes from MAC to table row to list index: a camera in table row 5, with rows 2, 5 and 0
    // shown, is at index 1. A camera that is filtered out gives -1 but stays in `selected`, so its
    // highlight returns when the filter lets it through.
    if (selected) {
        if (const std::optional<int> row = table.RowOf(*selected)) {
            const auto at = std::find(shown.begin(), shown.end(), *row);
            if (at != shown.end()) {
                index = static_cast<int>(at - shown.begin());
            }
        }
    }
    selectedShown = index >= 0;
    // Changing item states sends LVN_ITEMCHANGED before the call returns. Without this flag,
    // clearing the old highlight would make OnNotify forget the selected camera.
    highlighting = true;
    const int current = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (current != index) {
        // Item -1 stands for every row.
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (index >= 0) {
            ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
        }
    }
    highlighting = false;
}

void CameraListView::ShowSortArrow()
{
    const HWND header = ListView_GetHeader(list);
    for (int column = 0; column < kCameraColumnCount; ++column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, column, &item);
        // Both arrows are cleared on each column, so the previous sort column loses its own; the
        // other format bits are kept.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (column == sort.column) {
            item.fmt |= sort.descending ? HDF_SORTDOWN : HDF_SORTUP;
        }
        Header_SetItem(header, column, &item);
    }
}

std::optional<CameraMac> CameraListView::CameraAt(POINT client) const
{
    LVHITTESTINFO hit{};
    hit.pt = client;
    const int index = ListView_HitTest(list, &hit);
    if (index < 0 || index >= static_cast<int>(shown.size())) {
        return std::nullopt;
    }
    return table.Row(shown[static_cast<std::size_t>(index)]).mac;
}

POINT CameraListView::SelectedRowCorner() const
{
    const int index = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    RECT row{};
    if (index < 0 || !ListView_GetItemRect(list, index, &row, LVIR_BOUNDS)) {
        return {0, 0};
    }
    // The row's bottom left corner in the list's client coordinates; with no row selected, the
    // list's own origin is returned.
    return {row.left, row.bottom};
}

std::wstring CameraListView::CellText(const CameraRow& row, int column) const
{
    switch (column) {
    case kAddressColumn:
        return WideFromUtf8(CameraRowText(row.ip, row.httpPort));
    case kMacColumn:
        return WideFromUtf8(MacText(row.mac));
    case kNetmaskColumn:
        return WideFromUtf8(DottedText(row.netmask));
    case kGatewayColumn:
        return WideFromUtf8(DottedText(row.gateway));
    case kCardColumn:
        return WideFromUtf8(CardText(table.CardName(row.card)));
    case kNotesColumn:
        return WideFromUtf8(BriefWarningOf(row));
    default:
        return {};
    }
}

// Returns whether the notification was handled; `result` is the answer meant for the control.
bool CameraListView::OnNotify(const NMHDR& header, LRESULT& result)
{
    result = 0;
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        // The header is the first member of a larger structure, into which the reply is written.
        auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
        const int index = info.item.iItem;
        if ((info.item.mask & LVIF_TEXT) == 0 || index < 0 ||
            index >= static_cast<int>(shown.size())) {
            return true;
        }
        // Kept in a member because the control reads the text after this function returns; the
        // next request overwrites it.
        cellText = CellText(table.Row(shown[static_cast<std::size_t>(index)]), info.item.iSubItem);
        info.item.pszText = cellText.data();
        return true;
    }
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Changes that Highlight makes itself are ignored.
        if (highlighting || (change.uChanged & LVIF_STATE) == 0) {
            return true;
        }
        // A virtual list reports a change of every row with item -1.
        const int index = ListView_GetNextItem(list, -1, LVNI_SELECTED);
        if (index >= 0 && index < static_cast<int>(shown.size())) {
            selected = table.Row(shown[static_cast<std::size_t>(index)]).mac;
        } else {
            // A user who deselects the row drops the camera for good, unlike a filter that only
            // hides it.
            selected.reset();
        }
        selectedShown = selected.has_value();
        return true;
    }
    case LVN_GETINFOTIPW: {
        // The row's tip: what the columns leave out, and the whole of its note.
        auto& tip = const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header));
        if (tip.iItem < 0 || tip.iItem >= static_cast<int>(shown.size()) || tip.cchTextMax <= 0) {
            return true;
        }
        const CameraRow& row = table.Row(shown[static_cast<std::size_t>(tip.iItem)]);
        const std::string card = CardText(table.CardName(row.card));
        const std::wstring text = WideFromUtf8(RowTip(row, card, WarningOf(row, card)));
        // The limit counts the terminating null: with room for 100, at most 99 characters are
        // copied.
        const std::size_t length =
            std::min(text.size(), static_cast<std::size_t>(tip.cchTextMax) - 1);
        std::copy_n(text.c_str(), length, tip.pszText);
        tip.pszText[length] = L'\0';
        return true;
    }
    case LVN_ODFINDITEMW: {
        // Typing a row's first characters goes to it.
        const auto& find = reinterpret_cast<const NMLVFINDITEMW&>(header);
        // -1 means no match; the 0 set above would name the first row.
        result = -1;
        if ((find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) == 0 || find.lvfi.psz == nullptr) {
            return true;
        }
        const std::wstring wanted = find.lvfi.psz;
        const int count = static_cast<int>(shown.size());
        for (int n = 0; n < count; ++n) {
            // The search wraps: from row 3 of 5 it tries 3, 4, 0, 1, 2. With no rows the loop does
            // not run, so there is no division by 0.
            const int index = (find.iStart + n) % count;
            const std::wstring text =
                CellText(table.Row(shown[static_cast<std::size_t>(index)]), kAddressColumn);
            // Compares only as many characters as were typed, so "10.0" finds the first address
            // that begins with it.
            if (text.compare(0, wanted.size(), wanted) == 0) {
                result = index;
                break;
            }
        }
        return true;
    }
    default:
        return false;
    }
}
