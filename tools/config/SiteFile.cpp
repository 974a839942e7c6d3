/*
 * Turns the bytes of a site CSV file into one checked SiteRow per camera, or into a list of errors
 * that name line and column. ReadSiteFile takes the separator and the column order from the header
 * line, then hands each record's cells to a RowReader, which parses them by column and collects
 * problems in the caller's error vector. Reading goes on after most errors, so one run can report
 * many of them, but a single error means that no rows are returned. NotCsvLook is a separate test
 * of the raw bytes that ReadSiteFile does not run itself. ErrorText and NotCsvText build the
 * messages and escape control bytes that came from the file or its name.
 */
#include "SiteFile.h"

#include "AddressRules.h"
#include "CameraText.h"
#include "Csv.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// The device takes a name of at most 20 bytes, as the Network settings window's edit does.
constexpr std::size_t kNameLimit = 20;
// Each DDNS text, so that a SetDDNS with every value percent-encoded stays within the 1023
// characters of query a GET carries.
constexpr std::size_t kDdnsTextLimit = 50;
// How much of a file is looked at to tell whether it is text.
constexpr std::size_t kLookedAt = 4096;
// Text has hardly any control bytes: more than a few, and more than one in this many, make it
// binary.
constexpr std::size_t kControlShare = 100;
// Both bounds must be passed: nine control bytes among 500 looked at make a file binary (9 * 100 >
// 500), nine among 4096 do not (900 < 4096).
constexpr std::size_t kFewControls = 8;

// C0 control bytes and DEL, which a terminal may act on.
bool IsControlByte(unsigned char byte)
{
    // Tab, CR and LF count here too. NotCsvLook exempts them because CSV text holds them, while
    // WithoutControlBytes escapes them, so a message stays on one line.
    return byte < 0x20 || byte == 0x7F;
}

// A C1 control byte; in UTF-8 text it is part of a character instead.
bool IsC1Byte(unsigned char byte)
{
    // These values are also valid UTF-8 continuation bytes, so a caller must first know that the
    // text is not UTF-8.
    return byte >= 0x80 && byte < 0xA0;
}

// What a header name stands for. Unknown keeps a place for an unrecognised header cell, so that
// the column list stays in step with the fields of each record.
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
    HttpPort,
    Interface,
    SameSubnet,
    AddressConflict,
    Unknown,
};

// The one table of accepted header names. Keys must be lower case, because ReadSiteFile lowers a
// header cell before looking it up. A new column needs an entry here, a Column value and a case in
// RowReader::Cell.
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
        {"http_port", Column::HttpPort},
        {"interface", Column::Interface},
        {"same_subnet", Column::SameSubnet},
        {"address_conflict", Column::AddressConflict},
    };
    return columns;
}

// Columns whose cells an error never quotes.
bool IsSecret(Column column)
{
    // A new column that holds a password belongs here, or ReadSiteFile will quote its cell when a
    // character does not fit Latin-1.
    return column == Column::DdnsPass || column == Column::DdnsProxyPass;
}

// Strips spaces and tabs at both ends only. The result is a view into the caller's text, so it
// must not outlive it.
std::string_view TrimmedSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Used for header names and for the words of a flag, which makes both independent of case.
std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The first ',', ';' or tab of the header line outside quotes; a file of one column has none,
// and then ',' does no harm.
char SeparatorOf(std::string_view text)
{
    // Quotes toggle the state, so a doubled quote inside a quoted name flips it twice and changes
    // nothing. For a header of "a,b";mac the comma is skipped and ';' is the answer.
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ',' || c == ';' || c == '\t')) {
            return c;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            // Only the header line may decide: a ';' in a later cell must not turn a
            // comma-separated file into another kind.
            break;
        }
    }
    return ',';
}

// Whether the bytes are UTF-8 throughout; then each field is taken as UTF-8, else as Latin-1.
bool IsUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the length of the sequence. 0xC0 and 0xC1 are left out because they
        // could only encode ASCII in two bytes, and leads above 0xF4 because they lie past
        // U+10FFFF. A continuation byte in lead position gets 0.
        const std::size_t length = lead < 0x80                             ? 1
                                   : (lead & 0xE0) == 0xC0 && lead >= 0xC2 ? 2
                                   : (lead & 0xF0) == 0xE0                 ? 3
                                   : (lead & 0xF8) == 0xF0 && lead <= 0xF4 ? 4
                                                                           : 0;
        // The length is checked against the end before the continuation bytes are read, so a
        // sequence cut off at the end gives false and no read past the view.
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

// The text with every control byte as \\xNN.
std::string WithoutControlBytes(const std::string& text)
{
    // Decided over the whole text: in UTF-8 a byte from 0x80 to 0x9F belongs to a character and
    // must stay, in any other text it is a C1 control and is escaped.
    const bool utf8 = IsUtf8(text);
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControlByte(byte) || (!utf8 && IsC1Byte(byte))) {
            constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            // The high four bits give the first digit and the low four the second: byte 0x1B
            // becomes \x1B.
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return shown;
}

// A UTF-8 field as Latin-1 bytes; nothing when a character has no Latin-1 byte.
std::optional<std::string> Latin1FromUtf8(std::string_view text)
{
    // The text must have passed IsUtf8, since the byte after a two-byte lead is read without a
    // length check.
    std::string latin1;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            latin1 += text[i++];
            continue;
        }
        // Leads 0xC2 and 0xC3 cover U+0080 to U+00FF, which is all that Latin-1 has beyond ASCII.
        // A higher lead means a character outside it.
        if (lead > 0xC3) {
            return std::nullopt;
        }
        // The lead's low two bits become the top two of the result: C3 A9 gives 0xC0 | 0x29 =
        // 0xE9.
        latin1 += static_cast<char>((lead & 0x03) << 6 |
                                    (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        i += 2;
    }
    return latin1;
}

// Reads exactly four decimal octets separated by dots. On failure it returns nothing and puts the
// reason in `problem`, which is left alone on success. Leading zeros do not mean octal: 010 is 10.
std::optional<Ipv4> ParseAddress(std::string_view text, std::string& problem)
{
    Ipv4 address{};
    std::size_t part = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::string_view octet = text.substr(start, end - start);
        // A fifth octet is refused here, before it could be written past the end of the array. The
        // limit of three digits also keeps std::stoi within range. A trailing dot, as in "1.2.3.",
        // leaves an empty octet and fails too.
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
    // Reached with fewer than four octets, as for "192.168.1", where part is 3.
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

// Takes six pairs of hex digits in either case, with ':' or '-' between them. The fixed length of
// 17 is what makes the indexing below valid.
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
        // The last pair, at 15 and 16, has no separator after it; the test of i comes first so
        // that index 17 is not read.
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
    // The error vector is held by reference and shared by the readers of all rows; the caller
    // compares its size to learn whether this row had a problem.
    RowReader(int line, std::vector<SiteFileError>& errors_) : errors(errors_) { row.line = line; }

    // Expects a trimmed value, already in Latin-1. It first records the cell's place in `where`,
    // which Fail attaches to whatever the parsers below report.
    void Cell(Column column, int index, const std::string& name, const std::string& value)
    {
        where = {row.line, index, name, {}};
        // An empty cell leaves its optional field without a value, which is not the same as 0 or
        // no. Only the MAC is required, as it tells which camera the row is for.
        if (value.empty() || column == Column::Unknown) {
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
            // Address has already reported text that is no address, so this test runs only on a
            // parsed mask and one cell does not yield two errors.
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
            // Percent-encoding takes up to three characters a byte, so the six DDNS texts need at
            // most 6 * 50 * 3 = 900 of the 1023, which leaves 123 for the rest of the query.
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
        case Column::HttpPort:
            row.httpPort = Port(value);
            break;
        case Column::Interface:
            row.interfaceName = value;
            break;
        case Column::SameSubnet:
            row.sameSubnet = Flag(value);
            break;
        case Column::AddressConflict:
            row.addressConflict = Flag(value);
            break;
        case Column::Unknown:
            break;
        }
    }

    // With the whole row read: whether a camera given its fixed address could be reached.
    void CheckAddresses(const std::map<Column, int>& indexes)
    {
        // A row without a dhcp value counts as one with a fixed address. With any of the three
        // addresses absent there is nothing to check them against, so the row passes.
        if ((row.dhcp && *row.dhcp) || !row.ip || !row.netmask || !row.gateway) {
            return;
        }
        const auto problem = CheckNetworkAddresses(*row.ip, *row.netmask, *row.gateway);
        if (!problem) {
            return;
        }
        // Maps the field at fault back to its column, so that the error points at the cell to
        // change. at() finds the column because all three values are set, and each can only have
        // come from a column in the header.
        const auto [column, name] = problem->field == AddressField::Ip ? std::pair{Column::Ip, "ip"}
                                    : problem->field == AddressField::Netmask
                                        ? std::pair{Column::Netmask, "netmask"}
                                        : std::pair{Column::Gateway, "gateway"};
        where = {row.line, indexes.at(column), name, {}};
        Fail(problem->message);
    }

    SiteRow row;

private:
    // Reports at the place last stored in `where`, so Cell or CheckAddresses must set it first.
    void Fail(std::string message)
    {
        where.message = std::move(message);
        errors.push_back(where);
    }

    // Returns nothing after reporting an unknown word, so a typing error is never taken for no.
    std::optional<bool> Flag(const std::string& value)
    {
        const std::string word = LowerCase(value);
        if (word == "1" || word == "yes" || word == "true") {
            return true;
        }
        if (word == "0" || word == "no" || word == "false") {
            return false;
        }
        Fail(value + " is not 0 or 1, yes or no, true or false");
        return std::nullopt;
    }

    std::optional<int> Port(const std::string& value)
    {
        // The length is tested first, so std::stoi sees at most five digits and cannot overflow.
        // The value is not empty, since Cell returns before this for an empty one.
        if (value.size() > 5 ||
            !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(value) > 65535) {
            Fail(value + " is not a port number");
            return std::nullopt;
        }
        return std::stoi(value);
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

    // The limit counts bytes after the conversion to Latin-1, so an accented letter from a UTF-8
    // file counts as one. A text that is too long is still returned, but the error keeps the row
    // from being used.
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

// The names come in the map's alphabetical order, not in the order of the Column values. The views
// point at string literals and stay valid for the whole run.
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

// Column 0 marks an error of the line as a whole, and then only the line is named.
std::string ErrorText(const std::string& fileName, const SiteFileError& error)
{
    std::string text = fileName + ": line " + std::to_string(error.line);
    if (error.column > 0) {
        text += ", column " + std::to_string(error.column) + " (" + error.columnName + ")";
    }
    // Escaping comes last, over the joined text, because the file name, the column name and a
    // quoted cell may each hold control bytes.
    return WithoutControlBytes(text + ": " + error.message);
}

// Names the kind of file the bytes seem to be, or returns nothing when they may be CSV text. Known
// signatures are tried first, then NUL and control bytes are counted in the first 4096 bytes.
// Empty input gives nothing.
std::optional<std::string> NotCsvLook(std::string_view bytes)
{
    // Workbooks of both newer kinds are zip archives, so the names stored near the start have to
    // tell them apart.
    if (bytes.starts_with("PK\x03\x04")) {
        const std::string_view head = bytes.substr(0, kLookedAt);
        if (head.find("xl/") != std::string_view::npos ||
            head.find("[Content_Types].xml") != std::string_view::npos) {
            return "it looks like an Excel workbook";
        }
        if (head.find("opendocument") != std::string_view::npos) {
            return "it looks like an OpenDocument spreadsheet";
        }
        return "it looks like a zip archive";
    }
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        return "it looks like an Excel 97-2003 workbook";
    }
    using namespace std::string_view_literals;
    // Must come before the UTF-16 test, because the little-endian UTF-32 mark begins with the
    // UTF-16 one, FF FE. The sv suffix keeps the NULs in the literal; as a plain C string it would
    // end at the first.
    if (bytes.starts_with("\xFF\xFE\0\0"sv) || bytes.starts_with("\0\0\xFE\xFF"sv)) {
        return "it is UTF-32 text";
    }
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return "it is UTF-16 text";
    }
    const std::string_view head = bytes.substr(0, kLookedAt);
    std::size_t nulsEven = 0;
    std::size_t nulsOdd = 0;
    std::size_t controls = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        const auto byte = static_cast<unsigned char>(head[i]);
        if (byte == 0) {
            // Even and odd offsets are counted apart because UTF-16 puts the zero half of an ASCII
            // character on one side: "ma" is 6D 00 61 00 in little-endian, with NULs at odd
            // offsets only.
            ++(i % 2 == 0 ? nulsEven : nulsOdd);
        } else if (IsControlByte(byte) && byte != '\t' && byte != '\r' && byte != '\n') {
            ++controls;
        }
    }
    // Text in UTF-16 has a NUL beside nearly every character of a CSV file, on one side.
    if (nulsEven + nulsOdd > head.size() / 4 && (nulsEven == 0 || nulsOdd == 0)) {
        return "it looks like UTF-16 text";
    }
    // A single NUL is enough here, while other control bytes must pass both bounds.
    if (nulsEven + nulsOdd > 0 ||
        (controls > kFewControls && controls * kControlShare > head.size())) {
        return "it looks like a binary file";
    }
    return std::nullopt;
}

std::string NotCsvText(const std::string& fileName, const std::string& look)
{
    return WithoutControlBytes(fileName) + " is not a CSV file (" + look +
           "): save it as CSV, comma or semicolon separated, UTF-8";
}

// For callers that do not need to know which lines were skipped as empty.
std::optional<std::vector<SiteRow>> ReadSiteFile(std::string_view bytes,
                                                 std::vector<SiteFileError>& errors)
{
    std::vector<int> emptyLines;
    return ReadSiteFile(bytes, errors, emptyLines);
}

// Clears both output vectors first. Returns rows only when there is no error at all; a file with a
// valid header and no records gives an empty vector, not nothing.
std::optional<std::vector<SiteRow>> ReadSiteFile(std::string_view bytes,
                                                 std::vector<SiteFileError>& errors,
                                                 std::vector<int>& emptyLines)
{
    errors.clear();
    emptyLines.clear();
    // Left in place, the UTF-8 byte order mark would become part of the first header name, which
    // would then be unknown.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    // One decision for the whole file: a single byte sequence that is not UTF-8 makes every cell
    // count as Latin-1.
    const bool utf8 = IsUtf8(bytes);
    std::vector<CsvRow> records;
    CsvError csvError;
    if (!ReadCsv(bytes, records, csvError, SeparatorOf(bytes))) {
        errors.push_back({csvError.line, 0, {}, csvError.message});
        return std::nullopt;
    }
    if (records.empty()) {
        errors.push_back({1, 0, {}, "the file is empty: it needs a header line with mac"});
        return std::nullopt;
    }

    const CsvRow& header = records.front();
    std::vector<Column> columns;
    std::vector<std::string> names;
    std::map<Column, int> seen;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string& name = names.emplace_back(LowerCase(TrimmedSpaces(header.fields[i])));
        const int index = static_cast<int>(i) + 1;
        const auto known = ColumnsByName().find(name);
        if (known == ColumnsByName().end()) {
            errors.push_back({header.line, index, std::string(TrimmedSpaces(header.fields[i])),
                              "unknown column"});
            // The placeholder keeps columns[i] matched with field i, so the rows can still be
            // checked for further errors even though this one already rules out a result.
            columns.push_back(Column::Unknown);
            continue;
        }
        // emplace keeps the first position of a repeated column, so the message can name it and
        // later errors point there.
        if (const auto [earlier, inserted] = seen.emplace(known->second, index); !inserted) {
            errors.push_back({header.line, index, name,
                              "the column is also column " + std::to_string(earlier->second)});
        }
        columns.push_back(known->second);
    }
    // Stops here, since without this column no row could say which camera it means.
    if (!seen.contains(Column::Mac)) {
        errors.push_back({header.line, 0, {}, "there is no mac column"});
        return std::nullopt;
    }

    std::vector<SiteRow> rows;
    std::map<std::array<std::uint8_t, 6>, int> macLines;
    std::map<Ipv4, int> addressLines;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRow& record = records[r];
        // Comes before the count of fields, because a blank line or one of separators only would
        // otherwise be reported for its number of fields or its missing MAC.
        if (std::ranges::all_of(record.fields, [](const std::string& field) {
                return TrimmedSpaces(field).empty();
            })) {
            emptyLines.push_back(record.line);
            continue;
        }
        if (record.fields.size() != columns.size()) {
            errors.push_back({record.line,
                              0,
                              {},
                              "the line has " + std::to_string(record.fields.size()) +
                                  " fields, the header " + std::to_string(columns.size())});
            continue;
        }
        RowReader reader(record.line, errors);
        // Errors of the header or of earlier rows must not affect this one, so only growth from
        // this point counts.
        const std::size_t errorsBefore = errors.size();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            std::string value(TrimmedSpaces(record.fields[i]));
            if (utf8) {
                const auto latin1 = Latin1FromUtf8(value);
                if (!latin1) {
                    errors.push_back({record.line, index, names[i],
                                      (IsSecret(columns[i]) ? "the cell" : value) +
                                          " holds a character that has no Latin-1 byte"});
                    continue;
                }
                value = *latin1;
            }
            reader.Cell(columns[i], index, names[i], value);
        }
        // The check across the addresses runs only when every cell was read without error; a bad
        // cell would otherwise bring a second message about the same row.
        if (errors.size() == errorsBefore) {
            reader.CheckAddresses(seen);
        }
        // Tested again because CheckAddresses may have added an error. A row left out here is not
        // entered in the maps below, so a duplicate of it shows up only once its own errors are
        // gone.
        if (errors.size() != errorsBefore) {
            continue;
        }
        const SiteRow& row = reader.row;
        const int macColumn = seen[Column::Mac];
        if (const auto [earlier, inserted] = macLines.emplace(row.mac, row.line); !inserted) {
            errors.push_back(
                {row.line, macColumn, "mac",
                 MacText(row.mac) + " is also on line " + std::to_string(earlier->second)});
        }
        // Only fixed addresses can clash within the file: with DHCP on, the ip cell is not
        // compared. The first row to name an address keeps the entry, so a third one is reported
        // against the first row's line.
        if (row.ip && !(row.dhcp && *row.dhcp)) {
            if (const auto [earlier, inserted] = addressLines.emplace(*row.ip, row.line);
                !inserted) {
                errors.push_back({row.line, seen[Column::Ip], "ip",
                                  DottedText(*row.ip) + " is also wanted on line " +
                                      std::to_string(earlier->second)});
            }
        }
        rows.push_back(row);
    }
    // Includes errors from the header, such as an unknown column, even when each row was read
    // without a problem.
    if (!errors.empty()) {
        return std::nullopt;
    }
    return rows;
}
