#include "SiteFile.h"

#include "CameraText.h"
#include "Csv.h"

#include <algorithm>
#include <map>

namespace {

// The device takes a name of at most 20 bytes, as the Network settings window's edit does.
constexpr std::size_t kNameLimit = 20;
// Each DDNS text, so that a SetDDNS with every value percent-encoded stays within the 1023
// characters of query a GET carries.
constexpr std::size_t kDdnsTextLimit = 50;

enum class Column
{
    Mac,
    Name,
    Dhcp,
    Ip,
    Netmask,
    Gateway,
    DdnsEnable,
    DdnsUser,
    DdnsPass,
    DdnsDomain,
    DdnsProxy,
    DdnsProxyUser,
    DdnsProxyPass,
    Ignored,
};

const std::map<std::string_view, Column, std::less<>>& ColumnsByName()
{
    static const std::map<std::string_view, Column, std::less<>> columns{
        {"mac", Column::Mac},
        {"name", Column::Name},
        {"dhcp", Column::Dhcp},
        {"ip", Column::Ip},
        {"netmask", Column::Netmask},
        {"gateway", Column::Gateway},
        {"ddns_enable", Column::DdnsEnable},
        {"ddns_user", Column::DdnsUser},
        {"ddns_pass", Column::DdnsPass},
        {"ddns_domain", Column::DdnsDomain},
        {"ddns_proxy", Column::DdnsProxy},
        {"ddns_proxy_user", Column::DdnsProxyUser},
        {"ddns_proxy_pass", Column::DdnsProxyPass},
        {"http_port", Column::Ignored},
        {"interface", Column::Ignored},
        {"same_subnet", Column::Ignored},
        {"address_conflict", Column::Ignored},
    };
    return columns;
}

// Whether the bytes are UTF-8 throughout; then each field is taken as UTF-8, else as Latin-1.
bool IsUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80                             ? 1
                                   : (lead & 0xE0) == 0xC0 && lead >= 0xC2 ? 2
                                   : (lead & 0xF0) == 0xE0                 ? 3
                                   : (lead & 0xF8) == 0xF0 && lead <= 0xF4 ? 4
                                                                           : 0;
        if (length == 0 || i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// A UTF-8 field as Latin-1 bytes; nothing when a character has no Latin-1 byte.
std::optional<std::string> Latin1FromUtf8(std::string_view text)
{
    std::string latin1;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            latin1 += text[i++];
            continue;
        }
        if (lead > 0xC3) {
            return std::nullopt;
        }
        latin1 += static_cast<char>((lead & 0x03) << 6 |
                                    (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        i += 2;
    }
    return latin1;
}

std::optional<Ipv4> ParseAddress(std::string_view text, std::string& problem)
{
    Ipv4 address{};
    std::size_t part = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::string_view octet = text.substr(start, end - start);
        if (part == 4 || octet.empty() || octet.size() > 3 ||
            !std::ranges::all_of(octet, [](char c) { return c >= '0' && c <= '9'; })) {
            problem = std::string(text) + " is not an IPv4 address";
            return std::nullopt;
        }
        const int value = std::stoi(std::string(octet));
        if (value > 255) {
            // The finder's address fields refuse such an octet with the same words.
            problem = std::to_string(value) +
                      " is not a valid entry. Please specify a value between 0 and 255.";
            return std::nullopt;
        }
        address[part++] = static_cast<std::uint8_t>(value);
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    if (part != 4) {
        problem = std::string(text) + " is not an IPv4 address";
        return std::nullopt;
    }
    return address;
}

bool Contiguous(const Ipv4& netmask)
{
    const std::uint32_t bits = std::uint32_t{netmask[0]} << 24 | std::uint32_t{netmask[1]} << 16 |
                               std::uint32_t{netmask[2]} << 8 | netmask[3];
    // Ones then zeros: inverted, it is one less than a power of two.
    const std::uint32_t inverted = ~bits;
    return (inverted & (inverted + 1)) == 0;
}

std::optional<std::array<std::uint8_t, 6>> ParseMac(std::string_view text)
{
    std::array<std::uint8_t, 6> mac{};
    if (text.size() != 17) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        const auto digit = [](char c) -> int {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        const int high = digit(text[i * 3]);
        const int low = digit(text[i * 3 + 1]);
        if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != ':' && text[i * 3 + 2] != '-')) {
            return std::nullopt;
        }
        mac[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return mac;
}

// Reads the cells of one row into `row`; every problem goes to `errors`.
class RowReader
{
public:
    RowReader(int line, std::vector<SiteFileError>& errors_) : errors(errors_) { row.line = line; }

    void Cell(Column column, int index, const std::string& name, const std::string& value)
    {
        where = {row.line, index, name, {}};
        if (value.empty() || column == Column::Ignored) {
            if (column == Column::Mac) {
                Fail("the MAC address is missing");
            }
            return;
        }
        switch (column) {
        case Column::Mac:
            if (const auto mac = ParseMac(value)) {
                row.mac = *mac;
            } else {
                Fail(value + " is not a MAC address (six hex bytes, as 00:11:22:33:44:55)");
            }
            break;
        case Column::Name:
            row.name = Text(value, kNameLimit);
            break;
        case Column::Dhcp:
            row.dhcp = Flag(value);
            break;
        case Column::Ip:
            row.ip = Address(value);
            break;
        case Column::Netmask:
            row.netmask = Address(value);
            if (row.netmask && !Contiguous(*row.netmask)) {
                Fail(value + " is not a netmask: its ones are not contiguous");
            }
            break;
        case Column::Gateway:
            row.gateway = Address(value);
            break;
        case Column::DdnsEnable:
            row.ddnsEnable = Flag(value);
            break;
        case Column::DdnsUser:
            row.ddnsUser = Text(value, kDdnsTextLimit);
            break;
        case Column::DdnsPass:
            row.ddnsPass = Text(value, kDdnsTextLimit);
            break;
        case Column::DdnsDomain:
            row.ddnsDomain = Text(value, kDdnsTextLimit);
            break;
        case Column::DdnsProxy:
            row.ddnsProxy = Text(value, kDdnsTextLimit);
            break;
        case Column::DdnsProxyUser:
            row.ddnsProxyUser = Text(value, kDdnsTextLimit);
            break;
        case Column::DdnsProxyPass:
            row.ddnsProxyPass = Text(value, kDdnsTextLimit);
            break;
        case Column::Ignored:
            break;
        }
    }

    SiteRow row;

private:
    void Fail(std::string message)
    {
        where.message = std::move(message);
        errors.push_back(where);
    }

    std::optional<bool> Flag(const std::string& value)
    {
        if (value != "0" && value != "1") {
            Fail(value + " is not 0 or 1");
            return std::nullopt;
        }
        return value == "1";
    }

    std::optional<Ipv4> Address(const std::string& value)
    {
        std::string problem;
        const auto address = ParseAddress(value, problem);
        if (!address) {
            Fail(problem);
        }
        return address;
    }

    std::optional<std::string> Text(const std::string& value, std::size_t limit)
    {
        if (value.size() > limit) {
            Fail("the text is " + std::to_string(value.size()) + " bytes long, at most " +
                 std::to_string(limit));
        }
        return value;
    }

    std::vector<SiteFileError>& errors;
    SiteFileError where;
};

} // namespace

const std::vector<std::string_view>& SiteFileColumns()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const auto& [name, column] : ColumnsByName()) {
            all.push_back(name);
        }
        return all;
    }();
    return names;
}

std::string ErrorText(const std::string& fileName, const SiteFileError& error)
{
    std::string text = fileName + ": line " + std::to_string(error.line);
    if (error.column > 0) {
        text += ", column " + std::to_string(error.column) + " (" + error.columnName + ")";
    }
    return text + ": " + error.message;
}

std::optional<std::vector<SiteRow>> ReadSiteFile(std::string_view bytes,
                                                 std::vector<SiteFileError>& errors)
{
    errors.clear();
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    const bool utf8 = IsUtf8(bytes);
    std::vector<CsvRow> records;
    CsvError csvError;
    if (!ReadCsv(bytes, records, csvError)) {
        errors.push_back({csvError.line, 0, {}, csvError.message});
        return std::nullopt;
    }
    if (records.empty()) {
        errors.push_back({1, 0, {}, "the file is empty: it needs a header line with mac"});
        return std::nullopt;
    }

    const CsvRow& header = records.front();
    std::vector<Column> columns;
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string& name = header.fields[i];
        const int index = static_cast<int>(i) + 1;
        const auto known = ColumnsByName().find(name);
        if (known == ColumnsByName().end()) {
            errors.push_back({header.line, index, name, "unknown column"});
            columns.push_back(Column::Ignored);
            continue;
        }
        if (const auto [earlier, inserted] = seen.emplace(name, index); !inserted) {
            errors.push_back({header.line, index, name,
                              "the column is also column " + std::to_string(earlier->second)});
        }
        columns.push_back(known->second);
    }
    if (!seen.contains("mac")) {
        errors.push_back({header.line, 0, {}, "there is no mac column"});
        return std::nullopt;
    }

    std::vector<SiteRow> rows;
    std::map<std::array<std::uint8_t, 6>, int> macLines;
    std::map<Ipv4, int> addressLines;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRow& record = records[r];
        if (record.fields.size() != columns.size()) {
            errors.push_back({record.line,
                              0,
                              {},
                              "the line has " + std::to_string(record.fields.size()) +
                                  " fields, the header " + std::to_string(columns.size())});
            continue;
        }
        RowReader reader(record.line, errors);
        const std::size_t errorsBefore = errors.size();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            std::string value = record.fields[i];
            if (utf8) {
                const auto latin1 = Latin1FromUtf8(value);
                if (!latin1) {
                    errors.push_back({record.line, index, header.fields[i],
                                      value + " holds a character that has no Latin-1 byte"});
                    continue;
                }
                value = *latin1;
            }
            reader.Cell(columns[i], index, header.fields[i], value);
        }
        if (errors.size() != errorsBefore) {
            continue;
        }
        const SiteRow& row = reader.row;
        const int macColumn = seen["mac"];
        if (const auto [earlier, inserted] = macLines.emplace(row.mac, row.line); !inserted) {
            errors.push_back(
                {row.line, macColumn, "mac",
                 MacText(row.mac) + " is also on line " + std::to_string(earlier->second)});
        }
        if (row.ip && !(row.dhcp && *row.dhcp)) {
            if (const auto [earlier, inserted] = addressLines.emplace(*row.ip, row.line);
                !inserted) {
                errors.push_back({row.line, seen["ip"], "ip",
                                  DottedText(*row.ip) + " is also wanted on line " +
                                      std::to_string(earlier->second)});
            }
        }
        rows.push_back(row);
    }
    if (!errors.empty()) {
        return std::nullopt;
    }
    return rows;
}
