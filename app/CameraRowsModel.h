#pragma once

#include "CameraNote.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using CameraMac = std::array<std::uint8_t, 6>;

// The item data role in which each row carries its camera's MAC address (6 bytes).
inline constexpr int kCameraMacRole = Qt::UserRole;

// The table's columns, in the order they stand.
enum CameraColumn : int
{
    kAddressColumn,
    kMacColumn,
    kNetmaskColumn,
    kGatewayColumn,
    kCardColumn,
    kNotesColumn,
    kCameraColumnCount
};

// What a row keeps of its camera: copied from the entry under listSemaphore, so that the table
// reads it without the lock. Texts are made from it when they are shown, so that a site of
// 65,536 cameras costs a few dozen bytes per row.
struct CameraRow
{
    CameraMac mac{};
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> netmask{};
    std::array<std::uint8_t, 4> gateway{};
    std::int32_t httpPort = 0;
    // Index of the card's name in the model's names of cards.
    std::uint16_t card = 0;
    // Another camera reports the same address.
    bool sharesAddress = false;
    // The address lies outside the subnets of the card the camera answered on.
    bool outsideSubnet = false;

    friend bool operator==(const CameraRow&, const CameraRow&) = default;
};

// What the GUI thread takes of an entry, under listSemaphore, to write its row.
struct RowUpdate
{
    CameraRow row;
    // The card the camera answered on, empty when unknown.
    std::string cardName;
};

// "Card: unknown" when the card is not known; device text, Latin-1.
QString CardText(const std::string& cardName);
// The sentences that say why a camera's web page may not open; empty when there are none.
QString WarningOf(const CameraRow& row, const QString& card);
// The same in a few words for the Notes column; the conflict, which is the worse, comes alone.
QString BriefWarningOf(const CameraRow& row);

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

    const CameraRow& Row(int row) const { return rows[static_cast<std::size_t>(row)]; }
    // The card's name as the filter compares it: in lower case, "unknown" when not known.
    const std::string& FoldedCardName(std::uint16_t card) const;
    QString CardName(std::uint16_t card) const;
    // The camera a row stands for; nothing for an index of no row.
    std::optional<CameraMac> CameraOfRow(int row) const;

private:
    struct MacHash
    {
        std::size_t operator()(const CameraMac& mac) const;
    };
    std::uint16_t CardIndex(const std::string& name);
    // What the Notes column says of the row, and the whole of it, which the tooltip and screen
    // readers say.
    QString BriefNoteOf(const CameraRow& row) const;
    QString FullNoteOf(const CameraRow& row) const;

    std::vector<CameraRow> rows;
    std::unordered_map<CameraMac, int, MacHash> rowOfCamera;
    std::unordered_map<CameraMac, CameraNote, MacHash> reachNotes;
    // The few cards cameras answer on; rows refer to them by index.
    std::vector<std::string> cardNames;
    std::vector<std::string> foldedCardNames;
};
