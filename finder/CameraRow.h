#pragma once

#include <array>
#include <cstdint>
#include <string>

using CameraMac = std::array<std::uint8_t, 6>;

// The finder table's columns, in the order they stand.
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

// The column's title; null for a number that is no column.
const char* ColumnName(int column);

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
    // Index of the card's name in the table's names of cards.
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

struct CameraEntry;

// The row of an entry, its card's name beside it. Caller holds listSemaphore.
RowUpdate RowUpdateOf(const CameraEntry& entry);
