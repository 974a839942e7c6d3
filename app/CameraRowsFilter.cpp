#include "CameraRowsFilter.h"

#include "CameraRowsModel.h"

#include <QString>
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
    char digits[20];
    int count = 0;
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

} // namespace

CameraRowsFilter::CameraRowsFilter(CameraRowsModel& cameras_, QObject* parent)
    : QSortFilterProxyModel(parent), cameras(cameras_)
{
    setSourceModel(&cameras);
}

void CameraRowsFilter::SetFilterText(const QString& text)
{
    const QByteArray latin1 = text.trimmed().toLatin1();
    std::string folded(latin1.constData(), static_cast<std::size_t>(latin1.size()));
    for (char& c : folded) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (folded == needle) {
        return;
    }
    needle = std::move(folded);
    macDigits.clear();
    for (const char c : needle) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            macDigits += c;
        } else if (!IsMacSeparator(c)) {
            macDigits.clear();
            break;
        }
    }
    invalidateFilter();
}

bool CameraRowsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (needle.empty()) {
        return true;
    }
    const CameraRow& row = cameras.Row(sourceRow);
    char address[32];
    if (AddressText(row, address).find(needle) != std::string_view::npos) {
        return true;
    }
    char digits[13];
    if (!macDigits.empty() &&
        MacDigits(row.mac, digits).find(macDigits) != std::string_view::npos) {
        return true;
    }
    return cameras.FoldedCardName(row.card).find(needle) != std::string::npos;
}

bool CameraRowsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const CameraRow& a = cameras.Row(left.row());
    const CameraRow& b = cameras.Row(right.row());
    switch (left.column()) {
    case kAddressColumn:
        return AddressKey(a) < AddressKey(b);
    case kMacColumn:
        return a.mac < b.mac;
    case kNetmaskColumn:
        return a.netmask < b.netmask;
    case kGatewayColumn:
        return a.gateway < b.gateway;
    case kCardColumn:
        return a.card != b.card && cameras.FoldedCardName(a.card) < cameras.FoldedCardName(b.card);
    case kNotesColumn:
        // Rows with a conflict first, then those outside their card's subnets.
        return std::tie(b.sharesAddress, b.outsideSubnet) <
               std::tie(a.sharesAddress, a.outsideSubnet);
    default:
        return false;
    }
}
