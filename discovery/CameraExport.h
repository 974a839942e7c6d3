#pragma once

#include "CameraList.h"
#include "DiscoveryDatagram.h"

#include <string>
#include <vector>

// A found camera as it is exported: the decoded reply of its list entry, the card it came by
// and whether another camera reports the same address, without the list's links, so that it can
// be written out after the lock is given back.
struct ListedCamera : DecodedReply, ReplyArrival
{
    bool addressConflict = false;
};

// Every camera of CameraList in list order; takes listSemaphore.
std::vector<ListedCamera> ListedCameras();

// The camera list as CSV: the header mac,ip,netmask,gateway,http_port,interface,same_subnet,
// address_conflict, then one record per camera. Flags are 1 or 0; a card that is not known
// leaves interface and same_subnet empty.
std::string CameraListCsv(const std::vector<ListedCamera>& cameras);
