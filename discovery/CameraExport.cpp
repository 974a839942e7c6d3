/*
 * Copies the camera list into plain values while its lock is held, then formats such a copy as CSV
 * without the lock, so formatting never holds up a reply being stored.
 */
#include "CameraExport.h"

#include "CameraText.h"
#include "Csv.h"

std::vector<ListedCamera> ListedCameras()
{
    std::vector<ListedCamera> cameras;
    const CameraListLock lock;
    for (const CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        // The entry is given twice to fill the two base parts; SharesAddress relies on the lock
        // taken above.
        cameras.push_back({*entry, *entry, SharesAddress(*entry)});
    }
    return cameras;
}

std::string CameraListCsv(const std::vector<ListedCamera>& cameras)
{
    std::string csv = CsvRecord({"mac", "ip", "netmask", "gateway", "http_port", "interface",
                                 "same_subnet", "address_conflict"});
    const auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    for (const ListedCamera& c : cameras) {
        csv += CsvRecord({MacText(c.mac), DottedText(c.ip), DottedText(c.netmask),
                          DottedText(c.gateway), std::to_string(c.httpPort), c.interfaceName,
                          c.sameSubnet ? flag(*c.sameSubnet) : std::string(),
                          flag(c.addressConflict)});
    }
    return csv;
}
