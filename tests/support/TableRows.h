#pragma once

#include <QRect>
#include <QString>

class QAbstractItemView;

// A table of cameras as the user sees it: rows in the order shown, each by the text of its
// first column.
int RowCount(const QAbstractItemView& table);
QString RowText(const QAbstractItemView& table, int row);
// The row's first cell, where a click chooses the row.
QRect RowRect(const QAbstractItemView& table, int row);
// The single highlighted row, or -1.
int SelectedRow(const QAbstractItemView& table);
int CurrentRow(const QAbstractItemView& table);
// The first row whose text is `text`, or -1.
int RowOf(const QAbstractItemView& table, const QString& text);
// The MAC address the row stands for, 6 bytes.
QByteArray RowMac(const QAbstractItemView& table, int row);
