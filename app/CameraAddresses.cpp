#include "CameraAddresses.h"

#include "CameraList.h"
#include "CameraText.h"

CameraAddresses AddressesOf(const CameraEntry& entry)
{
    CameraAddresses addresses;
    addresses.rowText = CameraRowText(entry.ip, entry.httpPort);
    addresses.baseUrl = DeviceBaseUrl(entry.ip, entry.httpPort);
    addresses.macText = MacText(entry.mac);
    addresses.ip = entry.ip;
    addresses.netmask = entry.netmask;
    addresses.gateway = entry.gateway;
    // A camera whose card is not known gets no note: nothing says it is on another subnet.
    addresses.sameSubnet = entry.sameSubnet.value_or(true);
    return addresses;
}
