/*
 * Supplies the column titles and makes a row from a camera's entry. The row's card index stays 0
 * here, because CameraTable assigns it later from the name returned beside the row.
 */
#include "CameraRow.h"

#include "CameraList.h"

namespace {

// Indexed by CameraColumn, so the titles must keep the order of that enum.
const char* const kColumnNames[kCameraColumnCount] = {"Address", "MAC address", "Netmask",
                                                      "Gateway", "Card",        "Notes"};

} // namespace

const char* ColumnName(int column)
{
    return column >= 0 && column < kCameraColumnCount ? kColumnNames[column] : nullptr;
}

RowUpdate RowUpdateOf(const CameraEntry& entry)
{
    RowUpdate update;
    CameraRow& row = update.row;
    row.mac = entry.mac;
    row.ip = entry.ip;
    row.netmask = entry.netmask;
    row.gateway = entry.gateway;
    row.httpPort = entry.httpPort;
    row.sharesAddress = SharesAddress(entry);
    row.outsideSubnet = entry.sameSubnet.has_value() && !*entry.sameSubnet;
    update.cardName = entry.interfaceName;
    return update;
}
