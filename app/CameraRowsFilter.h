#pragma once

#include "RowOrder.h"

#include <QSortFilterProxyModel>

class CameraRowsModel;

// What the table shows of the cameras: the rows whose address, MAC address or card contains the
// filter text, sorted by a column or in the order the cameras answered. Rows are compared and
// matched on the model's own values, not on display texts, so that a keystroke or a sort over
// a whole site stays quick.
class CameraRowsFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CameraRowsFilter(CameraRowsModel& cameras, QObject* parent = nullptr);

    // Any case; a MAC address matches with or without its separators.
    void SetFilterText(const QString& text);
    bool IsFiltered() const { return filter.IsActive(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // Equal rows keep the order in which their cameras answered.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    CameraRowsModel& cameras;
    RowFilter filter;
};
