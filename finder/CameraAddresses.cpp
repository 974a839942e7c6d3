/*
 * Copies one camera's entry into a self-contained value, building the texts while the caller's
 * lock keeps the entry stable. The warning is worded from the same RowUpdateOf row that the table
 * gets.
 */
#include "CameraAddresses.h"

#include "CameraList.h"
#include "CameraText.h"
#include "FinderTexts.h"

CameraAddresses AddressesOf(const CameraEntry& entry)
{
    CameraAddresses addresses;
    addresses.rowText = CameraRowText(entry.ip, entry.httpPort);
    addresses.baseUrl = DeviceBaseUrl(entry.ip, entry.httpPort);
    addresses.macText = MacText(entry.mac);
    addresses.mac = entry.mac;
    addresses.ip = entry.ip;
    addresses.netmask = entry.netmask;
    addresses.gateway = entry.gateway;
    addresses.warning = WarningOf(RowUpdateOf(entry).row, CardText(entry.interfaceName));
    addresses.sharesAddress = SharesAddress(entry);
    // An entry without a subnet result is not reported as outside; it takes a known false.
    addresses.otherSubnet = entry.sameSubnet.has_value() && !*entry.sameSubnet;
    addresses.interfaceName = entry.interfaceName;
    return addresses;
}
