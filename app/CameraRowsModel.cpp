/*
 * Presents a CameraTable to Qt's views and screen readers as rows of text, icons, tooltips and raw
 * MAC bytes. Updates enter through Show, which lets the table apply them and then tells the views
 * what changed, moved or was added. Notes on reached cameras are kept apart from the table, keyed
 * by MAC, and take the place of a row's warning text when data() is asked for it. The table can
 * briefly hold more rows than the views have been told of, so row checks go by rowsShown.
 */
#include "CameraRowsModel.h"

#include "CameraText.h"
#include "FinderTexts.h"
#include "Resources.h"

#include <QIcon>

namespace {

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Drawn once, on the GUI thread, the first time a row needs it.
const QIcon& SubnetWarningIcon()
{
    static const QIcon icon = LoadIconResource(IDI_SUBNET_WARNING_ICON);
    return icon;
}

const QIcon& AddressConflictIcon()
{
    static const QIcon icon = LoadIconResource(IDI_ADDRESS_CONFLICT_ICON);
    return icon;
}

QVariant WarningIcon(const CameraRow& row)
{
    // The conflict wins: it keeps the camera from being reached on any card.
    if (row.sharesAddress) {
        return AddressConflictIcon();
    }
    if (row.outsideSubnet) {
        return SubnetWarningIcon();
    }
    return {};
}

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

std::size_t CameraRowsModel::MacHash::operator()(const CameraMac& mac) const
{
    // Packs the six bytes into one integer, first byte highest, so two different MACs never share
    // a key: 00:00:00:00:01:02 becomes 0x0102, which is 258.
    std::uint64_t key = 0;
    for (const std::uint8_t byte : mac) {
        key = key << 8 | byte;
    }
    return std::hash<std::uint64_t>{}(key);
}

int CameraRowsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : rowsShown;
}

int CameraRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kCameraColumnCount;
}

QVariant CameraRowsModel::data(const QModelIndex& index, int role) const
{
    // rowCount() gives rowsShown, so a row the table has appended but not yet announced yields
    // nothing.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const CameraRow& row = Row(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case kAddressColumn:
            return Latin1(CameraRowText(row.ip, row.httpPort));
        case kMacColumn:
            return Latin1(MacText(row.mac));
        case kNetmaskColumn:
            return Latin1(DottedText(row.netmask));
        case kGatewayColumn:
            return Latin1(DottedText(row.gateway));
        case kCardColumn:
            return CardName(row.card);
        case kNotesColumn:
            return BriefNoteOf(row);
        default:
            return {};
        }
    case Qt::DecorationRole:
        return column == kAddressColumn ? WarningIcon(row) : QVariant();
    case Qt::ToolTipRole:
        // No column is checked, so the tip is the same over every cell of the row.
        return Utf8(RowTip(row, CardName(row.card).toStdString(), FullNoteOf(row).toStdString()));
    case Qt::AccessibleDescriptionRole: {
        // Screen readers read the whole note with the row's address, and with the short one.
        const QString note = FullNoteOf(row);
        return (column == kAddressColumn || column == kNotesColumn) && !note.isEmpty()
                   ? QVariant(note)
                   : QVariant();
    }
    case kCameraMacRole:
        // The constructor copies the bytes, so the value stays valid after the row changes.
        return QByteArray(reinterpret_cast<const char*>(row.mac.data()),
                          static_cast<qsizetype>(row.mac.size()));
    default:
        return {};
    }
}

QVariant CameraRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        const char* name = ColumnName(section);
        return name != nullptr ? QVariant(QString::fromLatin1(name)) : QVariant();
    }
    return section >= 0 && section < rowCount()
               ? QVariant(Latin1(CameraRowText(Row(section).ip, Row(section).httpPort)))
               : QVariant();
}

void CameraRowsModel::Show(const std::vector<RowUpdate>& updates)
{
    // The table already holds the new rows after this call, while rowsShown still has the old
    // count. The signals for existing rows therefore go out before the insertion is announced.
    const CameraTable::Changes changes = table.Show(updates);
    for (const int row : changes.changed) {
        emit dataChanged(index(row, 0), index(row, kCameraColumnCount - 1));
    }
    for (const int row : changes.moved) {
        // The row's header shows its address, and dataChanged covers cells only, so the header
        // needs its own signal.
        emit headerDataChanged(Qt::Vertical, row, row);
    }
    if (changes.added == 0) {
        return;
    }
    // The last row is inclusive: with 10 rows shown and 3 added from row 10, rows 10 to 12 are
    // announced. rowsShown must grow between begin and end, as views may ask for the new count as
    // soon as the insertion ends.
    beginInsertRows({}, changes.firstAdded, changes.firstAdded + changes.added - 1);
    rowsShown = table.Size();
    endInsertRows();
}

void CameraRowsModel::Clear()
{
    beginResetModel();
    table.Clear();
    rowsShown = 0;
    // Notes go with the rows, so a camera found again starts with its own warning.
    reachNotes = {};
    endResetModel();
}

void CameraRowsModel::SetReachNote(const CameraMac& mac, const CameraNote& note)
{
    // The full text alone decides: a note with only a brief text is erased as well.
    if (note.full.isEmpty()) {
        reachNotes.erase(mac);
    } else {
        reachNotes[mac] = note;
    }
    // A note may arrive for a camera without a shown row. It is kept all the same, and the row
    // picks it up when it is first drawn.
    if (const std::optional<int> row = table.RowOf(mac); row && *row < rowsShown) {
        emit dataChanged(index(*row, 0), index(*row, kCameraColumnCount - 1));
    }
}

// Once reached, the warning's "may not open" no longer holds.
QString CameraRowsModel::BriefNoteOf(const CameraRow& row) const
{
    const auto reached = reachNotes.find(row.mac);
    return reached != reachNotes.end() ? reached->second.brief : Utf8(BriefWarningOf(row));
}

QString CameraRowsModel::FullNoteOf(const CameraRow& row) const
{
    const auto reached = reachNotes.find(row.mac);
    return reached != reachNotes.end() ? reached->second.full
                                       : Utf8(WarningOf(row, CardText(table.CardName(row.card))));
}

QString CameraRowsModel::CardName(std::uint16_t card) const
{
    return Utf8(CardText(table.CardName(card)));
}

std::optional<CameraMac> CameraRowsModel::CameraOfRow(int row) const
{
    if (row < 0 || row >= rowCount()) {
        return std::nullopt;
    }
    return Row(row).mac;
}
