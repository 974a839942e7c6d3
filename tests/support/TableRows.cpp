/*
 * Lets tests ask a table view about its rows, reading each row through its cell in kAddressColumn.
 * Row numbers are those of the model set on the view.
 */
#include "TableRows.h"

#include "CameraRowsModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

int RowCount(const QAbstractItemView& table)
{
    return table.model()->rowCount();
}

QString RowText(const QAbstractItemView& table, int row)
{
    return table.model()->index(row, kAddressColumn).data().toString();
}

QRect RowRect(const QAbstractItemView& table, int row)
{
    return table.visualRect(table.model()->index(row, kAddressColumn));
}

int SelectedRow(const QAbstractItemView& table)
{
    // Lists only rows selected across all their columns; none or several give -1.
    const QModelIndexList selection = table.selectionModel()->selectedRows();
    return selection.size() == 1 ? selection.front().row() : -1;
}

int CurrentRow(const QAbstractItemView& table)
{
    // Without a current cell the index is invalid and its row is -1.
    return table.selectionModel()->currentIndex().row();
}

int RowOf(const QAbstractItemView& table, const QString& text)
{
    for (int row = 0; row < RowCount(table); ++row) {
        if (RowText(table, row) == text) {
            return row;
        }
    }
    return -1;
}

QByteArray RowMac(const QAbstractItemView& table, int row)
{
    return table.model()->index(row, kAddressColumn).data(kCameraMacRole).toByteArray();
}
