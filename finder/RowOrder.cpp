/*
 * Picks and orders the rows of the finder's list without moving them in the table. ShownRows
 * passes each row to the filter, collects the numbers of those it keeps and stable-sorts these
 * numbers with RowLess. SetText trims and folds the filter text once; Accepts then looks for it in
 * the row's address text, MAC digits and folded card name. Address and MAC texts are written into
 * the caller's stack buffers, so the returned views last no longer than those buffers.
 */
#include "RowOrder.h"

#include "CameraTable.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <tuple>

namespace {

// Writes `value` in decimal at `out`; returns the end.
char* PutDecimal(char* out, std::int64_t value)
{
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    // The magnitude of a signed 64-bit number has at most 19 digits.
    char digits[20];
    int count = 0;
    // Digits come out lowest first, 80 as '0' then '8', so they are gathered here and copied
    // backwards below. The body runs once even for 0, which gives "0".
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

// "a.b.c.d", with ":port" unless the port is 0 or 80, as the address column shows it; no
// allocation and no format parsing, as it runs once per row on every keystroke.
std::string_view AddressText(const CameraRow& row, char (&buffer)[32])
{
    char* out = buffer;
    for (std::size_t i = 0; i < row.ip.size(); ++i) {
        if (i > 0) {
            *out++ = '.';
        }
        out = PutDecimal(out, row.ip[i]);
    }
    if (row.httpPort != 0 && row.httpPort != 80) {
        *out++ = ':';
        out = PutDecimal(out, row.httpPort);
    }
    return {buffer, static_cast<std::size_t>(out - buffer)};
}

// The twelve hexadecimal digits of a MAC address in lower case.
std::string_view MacDigits(const CameraMac& mac, char (&buffer)[13])
{
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < mac.size(); ++i) {
        // High half first, so the byte 0x0F gives "0f". The digits are in lower case because
        // SetText folds the filter text the same way.
        buffer[2 * i] = kDigits[mac[i] >> 4];
        buffer[2 * i + 1] = kDigits[mac[i] & 0xF];
    }
    return {buffer, 12};
}

// A row's address and port as one number, so that comparing two is one comparison.
std::uint64_t AddressKey(const CameraRow& row)
{
    const std::uint64_t ip = std::uint64_t{row.ip[0]} << 24 | std::uint64_t{row.ip[1]} << 16 |
                             std::uint64_t{row.ip[2]} << 8 | row.ip[3];
    // Ports below 0 sort first, as they compare as numbers.
    return ip << 33 | static_cast<std::uint64_t>(std::int64_t{row.httpPort} + 0x80000000LL);
}

bool IsMacSeparator(char c)
{
    return c == ':' || c == '-';
}

bool IsBlank(char c)
{
    // The cast matters for Latin-1 characters above 127: where char is signed they would be
    // negative, which std::isspace does not accept.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool RowFilter::SetText(const std::string& text)
{
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && IsBlank(text[first])) {
        ++first;
    }
    while (end > first && IsBlank(text[end - 1])) {
        --end;
    }
    std::string folded = text.substr(first, end - first);
    for (char& c : folded) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Compared after trimming and folding, so a trailing space or a change of case alone counts as
    // no change.
    if (folded == needle) {
        return false;
    }
    needle = std::move(folded);
    // "00-1A:2b" gives "001a2b", while "cam" empties the digits again at 'm'. Text made of
    // separators alone also leaves them empty.
    macDigits.clear();
    for (const char c : needle) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            macDigits += c;
        } else if (!IsMacSeparator(c)) {
            macDigits.clear();
            break;
        }
    }
    return true;
}

bool RowFilter::Accepts(const CameraRow& row, const CameraTable& table) const
{
    if (needle.empty()) {
        return true;
    }
    char address[32];
    // Port 80 is not part of the text, so ":80" finds a camera on port 8080 but not one on port
    // 80.
    if (AddressText(row, address).find(needle) != std::string_view::npos) {
        return true;
    }
    char digits[13];
    // An empty string is found in every text, so without this test any filter that is no part of a
    // MAC address would keep all rows.
    if (!macDigits.empty() &&
        MacDigits(row.mac, digits).find(macDigits) != std::string_view::npos) {
        return true;
    }
    return table.FoldedCardName(row.card).find(needle) != std::string::npos;
}

bool RowLess(int column, const CameraRow& a, const CameraRow& b, const CameraTable& table)
{
    switch (column) {
    case kAddressColumn:
        return AddressKey(a) < AddressKey(b);
    case kMacColumn:
        return a.mac < b.mac;
    case kNetmaskColumn:
        return a.netmask < b.netmask;
    case kGatewayColumn:
        return a.gateway < b.gateway;
    case kCardColumn:
        // Rows on the same card are equal without looking up or comparing names.
        return a.card != b.card && table.FoldedCardName(a.card) < table.FoldedCardName(b.card);
    case kNotesColumn:
        // Rows with a conflict first, then those outside their card's subnets.
        return std::tie(b.sharesAddress, b.outsideSubnet) <
               std::tie(a.sharesAddress, a.outsideSubnet);
    default:
        return false;
    }
}

std::vector<int> ShownRows(const CameraTable& table, const RowFilter& filter, int column,
                           bool descending)
{
    std::vector<int> shown;
    shown.reserve(static_cast<std::size_t>(table.Size()));
    for (int row = 0; row < table.Size(); ++row) {
        if (filter.Accepts(table.Row(row), table)) {
            shown.push_back(row);
        }
    }
    // Column -1, or one outside the table, leaves the rows in table order, and `descending` has no
    // effect.
    if (column < 0 || column >= kCameraColumnCount) {
        return shown;
    }
    // Descending order swaps the arguments instead of negating the result: a negated comparison
    // would call equal rows less than each other, which std::stable_sort does not allow, and
    // reversing the sorted list would turn equal rows around.
    std::stable_sort(shown.begin(), shown.end(), [&](int left, int right) {
        const CameraRow& a = table.Row(left);
        const CameraRow& b = table.Row(right);
        return descending ? RowLess(column, b, a, table) : RowLess(column, a, b, table);
    });
    return shown;
}
