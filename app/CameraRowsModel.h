#pragma once

#include "CameraNote.h"
#include "CameraRow.h"
#include "CameraTable.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The item data role in which each row carries its camera's MAC address (6 bytes).
inline constexpr int kCameraMacRole = Qt::UserRole;

// The found cameras, one row per camera in the order they first answered, keyed by MAC. A
// reply changes its camera's row in place, so views keep their selection and current index on
// the camera.
class CameraRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Columns are named; each row's header is its camera's address, which screen readers
    // read with each cell.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Changes the rows of cameras that have one, then appends the new ones in one insertion.
    void Show(const std::vector<RowUpdate>& updates);
    // Removes every row.
    void Clear();
    // The note that the camera is reached from this computer, which its row shows instead of
    // its warning; an empty note takes it away.
    void SetReachNote(const CameraMac& mac, const CameraNote& note);

    const CameraRow& Row(int row) const { return table.Row(row); }
    const CameraTable& Table() const { return table; }
    QString CardName(std::uint16_t card) const;
    // The camera a row stands for; nothing for an index of no row.
    std::optional<CameraMac> CameraOfRow(int row) const;

private:
    struct MacHash
    {
        std::size_t operator()(const CameraMac& mac) const;
    };
    // What the Notes column says of the row, and the whole of it, which the tooltip and screen
    // readers say.
    QString BriefNoteOf(const CameraRow& row) const;
    QString FullNoteOf(const CameraRow& row) const;

    CameraTable table;
    // The rows views know of: the table appends its new rows before they are announced.
    int rowsShown = 0;
    std::unordered_map<CameraMac, CameraNote, MacHash> reachNotes;
};
