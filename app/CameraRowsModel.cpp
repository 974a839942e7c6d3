#include "CameraRowsModel.h"

#include "CameraText.h"
#include "Resources.h"

#include <QIcon>
#include <QStringList>
#include <algorithm>
#include <cctype>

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

const char* const kColumnNames[kCameraColumnCount] = {"Address", "MAC address", "Netmask",
                                                      "Gateway", "Card",        "Notes"};

} // namespace

QString CardText(const std::string& cardName)
{
    return cardName.empty() ? QStringLiteral("unknown") : Latin1(cardName);
}

QString WarningOf(const CameraRow& row, const QString& card)
{
    QStringList warnings;
    if (row.sharesAddress) {
        warnings << QStringLiteral(
            "Another camera reports the same address, so neither camera's web page or settings "
            "can be reached reliably until one of them is moved; choose \"Reach from this "
            "computer…\" in a camera's menu to reach it by its MAC address and give it its own "
            "address.");
    }
    if (row.outsideSubnet) {
        warnings << QStringLiteral("This camera's address is outside this computer's networks "
                                   "on %1, so its web page may not open until the camera or the "
                                   "card is given an address in one subnet.")
                        .arg(card);
    }
    return warnings.join(QLatin1Char(' '));
}

QString BriefWarningOf(const CameraRow& row)
{
    if (row.sharesAddress) {
        return QStringLiteral("Shares its address with another camera");
    }
    if (row.outsideSubnet) {
        return QStringLiteral("Outside this computer's subnet");
    }
    return {};
}

std::size_t CameraRowsModel::MacHash::operator()(const CameraMac& mac) const
{
    std::uint64_t key = 0;
    for (const std::uint8_t byte : mac) {
        key = key << 8 | byte;
    }
    return std::hash<std::uint64_t>{}(key);
}

int CameraRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int CameraRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kCameraColumnCount;
}

QVariant CameraRowsModel::data(const QModelIndex& index, int role) const
{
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
    case Qt::ToolTipRole: {
        QString tip = QStringLiteral("MAC address: %1\nNetmask: %2\nGateway: %3\nHTTP port: %4\n"
                                     "Card: %5")
                          .arg(Latin1(MacText(row.mac)), Latin1(DottedText(row.netmask)),
                               Latin1(DottedText(row.gateway)), QString::number(row.httpPort),
                               CardName(row.card));
        const QString note = FullNoteOf(row);
        if (!note.isEmpty()) {
            tip += QLatin1Char('\n') + note;
        }
        return tip;
    }
    case Qt::AccessibleDescriptionRole: {
        // Screen readers read the whole note with the row's address, and with the short one.
        const QString note = FullNoteOf(row);
        return (column == kAddressColumn || column == kNotesColumn) && !note.isEmpty()
                   ? QVariant(note)
                   : QVariant();
    }
    case kCameraMacRole:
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
        return section >= 0 && section < kCameraColumnCount
                   ? QVariant(QString::fromLatin1(kColumnNames[section]))
                   : QVariant();
    }
    return section >= 0 && section < rowCount()
               ? QVariant(Latin1(CameraRowText(Row(section).ip, Row(section).httpPort)))
               : QVariant();
}

void CameraRowsModel::Show(const std::vector<RowUpdate>& updates)
{
    std::vector<CameraRow> added;
    for (const RowUpdate& update : updates) {
        CameraRow row = update.row;
        row.card = CardIndex(update.cardName);
        const auto found = rowOfCamera.find(row.mac);
        if (found == rowOfCamera.end()) {
            rowOfCamera.emplace(row.mac, static_cast<int>(rows.size() + added.size()));
            added.push_back(row);
            continue;
        }
        CameraRow& shown = rows[static_cast<std::size_t>(found->second)];
        // A camera that answers again unchanged costs no repaint.
        if (shown == row) {
            continue;
        }
        const bool addressChanged = shown.ip != row.ip || shown.httpPort != row.httpPort;
        shown = row;
        emit dataChanged(index(found->second, 0), index(found->second, kCameraColumnCount - 1));
        if (addressChanged) {
            emit headerDataChanged(Qt::Vertical, found->second, found->second);
        }
    }
    if (added.empty()) {
        return;
    }
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    rows.insert(rows.end(), added.begin(), added.end());
    endInsertRows();
}

void CameraRowsModel::Clear()
{
    beginResetModel();
    rows = {};
    rowOfCamera = {};
    reachNotes = {};
    endResetModel();
}

void CameraRowsModel::SetReachNote(const CameraMac& mac, const CameraNote& note)
{
    if (note.full.isEmpty()) {
        reachNotes.erase(mac);
    } else {
        reachNotes[mac] = note;
    }
    const auto found = rowOfCamera.find(mac);
    if (found != rowOfCamera.end()) {
        emit dataChanged(index(found->second, 0), index(found->second, kCameraColumnCount - 1));
    }
}

// Once reached, the warning's "may not open" no longer holds.
QString CameraRowsModel::BriefNoteOf(const CameraRow& row) const
{
    const auto reached = reachNotes.find(row.mac);
    return reached != reachNotes.end() ? reached->second.brief : BriefWarningOf(row);
}

QString CameraRowsModel::FullNoteOf(const CameraRow& row) const
{
    const auto reached = reachNotes.find(row.mac);
    return reached != reachNotes.end() ? reached->second.full : WarningOf(row, CardName(row.card));
}

const std::string& CameraRowsModel::FoldedCardName(std::uint16_t card) const
{
    return foldedCardNames[card];
}

QString CameraRowsModel::CardName(std::uint16_t card) const
{
    return CardText(cardNames[card]);
}

std::optional<CameraMac> CameraRowsModel::CameraOfRow(int row) const
{
    if (row < 0 || row >= rowCount()) {
        return std::nullopt;
    }
    return Row(row).mac;
}

std::uint16_t CameraRowsModel::CardIndex(const std::string& name)
{
    const auto found = std::find(cardNames.begin(), cardNames.end(), name);
    if (found != cardNames.end()) {
        return static_cast<std::uint16_t>(found - cardNames.begin());
    }
    cardNames.push_back(name);
    std::string folded = name.empty() ? std::string("unknown") : name;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    foldedCardNames.push_back(std::move(folded));
    return static_cast<std::uint16_t>(cardNames.size() - 1);
}
