/*
 * Narrows and sorts the camera table for its views by handing the model's rows to RowFilter and
 * RowLess.
 */
#include "CameraRowsFilter.h"

#include "CameraRowsModel.h"

#include <QString>

CameraRowsFilter::CameraRowsFilter(CameraRowsModel& cameras_, QObject* parent)
    : QSortFilterProxyModel(parent), cameras(cameras_)
{
    setSourceModel(&cameras);
}

void CameraRowsFilter::SetFilterText(const QString& text)
{
    const QByteArray latin1 = text.trimmed().toLatin1();
    if (filter.SetText(std::string(latin1.constData(), static_cast<std::size_t>(latin1.size())))) {
        // Makes the proxy ask filterAcceptsRow about the rows again.
        invalidateFilter();
    }
}

bool CameraRowsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return filter.Accepts(cameras.Row(sourceRow), cameras.Table());
}

bool CameraRowsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The proxy passes source indexes here, so their row numbers go to the model unmapped.
    return RowLess(left.column(), cameras.Row(left.row()), cameras.Row(right.row()),
                   cameras.Table());
}
