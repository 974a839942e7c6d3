#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using Ipv4 = std::array<std::uint8_t, 4>;

// One camera's row of a site file: what to set, found by its MAC address. A value that is not
// there (an empty cell, or a column the file does not have) keeps the camera's current one.
struct SiteRow
{
    int line = 0;
    std::array<std::uint8_t, 6> mac{};
    // Network settings, sent with SetIP. Texts are Latin-1 bytes, as the device takes them.
    std::optional<std::string> name;
    std::optional<bool> dhcp;
    std::optional<Ipv4> ip;
    std::optional<Ipv4> netmask;
    std::optional<Ipv4> gateway;
    // DDNS settings, sent with SetDDNS over the camera's own GetDDNS reply.
    std::optional<bool> ddnsEnable;
    std::optional<std::string> ddnsUser;
    std::optional<std::string> ddnsPass;
    std::optional<std::string> ddnsDomain;
    std::optional<std::string> ddnsProxy;
    std::optional<std::string> ddnsProxyUser;
    std::optional<std::string> ddnsProxyPass;
    // Columns of the exported list that no command changes: a value other than the camera's is
    // refused when the changes are planned, rather than ignored.
    std::optional<int> httpPort;
    std::optional<std::string> interfaceName;
    std::optional<bool> sameSubnet;
    std::optional<bool> addressConflict;

    bool ChangesDdns() const
    {
        return ddnsEnable || ddnsUser || ddnsPass || ddnsDomain || ddnsProxy || ddnsProxyUser ||
               ddnsProxyPass;
    }
};

// One thing wrong with a site file: where (line and column, counting from 1; column 0 when it
// is the line as a whole) and what.
struct SiteFileError
{
    int line = 0;
    int column = 0;
    std::string columnName;
    std::string message;
};

// "FILE: line L, column C (NAME): MESSAGE", or without the column part when there is none;
// every control byte as \xNN, so that nothing of the file acts on the terminal.
std::string ErrorText(const std::string& fileName, const SiteFileError& error);

// What the bytes look like when they are not CSV text: a zip file (as an Excel or OpenDocument
// workbook is), an older Excel workbook, UTF-16 or UTF-32 text (by its byte order mark or its
// NUL bytes), or another binary file; nothing when they may be CSV text.
std::optional<std::string> NotCsvLook(std::string_view bytes);

// "FILE is not a CSV file (LOOK): save it as CSV, comma or semicolon separated, UTF-8".
std::string NotCsvText(const std::string& fileName, const std::string& look);

// Reads and checks a whole site file (UTF-8 or Latin-1 text, CSV with a header line whose
// separator, ',', ';' or tab, is the file's; header names in any case, cells trimmed of spaces).
// A row whose every cell is empty, as a spreadsheet leaves an emptied row, is skipped like a
// blank line; its line goes to `emptyLines`.
// A row that gives an IP address, netmask and gateway is checked for a camera that could be
// reached with them. Returns its rows in file order, or nothing with every error found in
// `errors`. A cell of a secret column is never quoted in an error.
std::optional<std::vector<SiteRow>> ReadSiteFile(std::string_view bytes,
                                                 std::vector<SiteFileError>& errors,
                                                 std::vector<int>& emptyLines);
std::optional<std::vector<SiteRow>> ReadSiteFile(std::string_view bytes,
                                                 std::vector<SiteFileError>& errors);

// The columns a site file may have: the settings, and the columns of the exported list, which
// must keep the camera's values.
const std::vector<std::string_view>& SiteFileColumns();
