#include "CameraRows.h"

#include "CameraList.h"
#include "CameraText.h"
#include "Resources.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The GUI thread writes waiting rows in slices this long, so that a flood of replies never
// keeps it from painting and from its timers.
constexpr qint64 kRowSliceNs = 4'000'000;
// listSemaphore is given back to the receive thread after this many rows.
constexpr int kRowsPerLock = 64;
// While it drains a burst of replies the receive thread takes listSemaphore again and again;
// the GUI thread waits for it no longer than this before it lets its event loop run.
constexpr std::chrono::microseconds kRowLockWait{1000};

// The object the camera callback hands its rows to, or null; guarded by listSemaphore. A plain
// pointer, so that nothing is destroyed under a receive thread that runs on while the process
// ends.
RowHandOff* connectedHandOff = nullptr;

// Gives back a listSemaphore taken with try_acquire.
struct ReleaseOnExit
{
    ReleaseOnExit() = default;
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() { CameraList.listSemaphore.release(); }
};

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Drawn once, on the GUI thread, the first time a row needs it.
const QIcon& SubnetWarningIcon()
{
    static const QIcon icon = LoadIconResource(IDI_SUBNET_WARNING_ICON);
    return icon;
}

const QIcon& AddressConflictIcon()
{
    static const QIcon icon = LoadIconResource(IDI_ADDRESS_CONFLICT_ICON);
    return icon;
}

// The roles that hold a row's two places, and the one the list sorts by now.
constexpr int kArrivalOrderRole = kCameraMacRole + 1;
constexpr int kAddressOrderRole = kCameraMacRole + 2;
constexpr int kSortOrderRole = kCameraMacRole + 3;

// A row the list sorts by the number in its sort role, rather than by its text.
class CameraRowItem : public QListWidgetItem
{
public:
    bool operator<(const QListWidgetItem& other) const override
    {
        return data(kSortOrderRole).toULongLong() < other.data(kSortOrderRole).toULongLong();
    }
};

std::uint64_t AddressOrder(const CameraEntry& entry)
{
    std::uint64_t order = 0;
    for (const std::uint8_t octet : entry.ip) {
        order = order << 8 | octet;
    }
    // Ports outside 0 to 65535 sort at their ends; at most 65536 cameras take the last bits.
    const auto port = static_cast<std::uint64_t>(std::clamp(entry.httpPort, 0, 0xFFFF));
    return order << 32 | port << 16 | static_cast<std::uint64_t>(entry.listIndex & 0xFFFF);
}

// Writes only what differs, so a camera that answers again unchanged costs no repaint.
void ApplyLook(QListWidgetItem& item, const RowLook& look)
{
    item.setText(look.text);
    item.setToolTip(look.toolTip);
    const QVariant description = look.warning.isEmpty() ? QVariant() : QVariant(look.warning);
    if (item.data(Qt::AccessibleDescriptionRole) != description) {
        item.setIcon(look.icon);
        item.setData(Qt::AccessibleDescriptionRole, description);
    }
}

} // namespace

std::optional<CameraMac> CameraOfRow(const QListWidgetItem& row)
{
    const QByteArray bytes = row.data(kCameraMacRole).toByteArray();
    CameraMac mac{};
    if (bytes.size() != static_cast<qsizetype>(mac.size())) {
        return std::nullopt;
    }
    std::copy(bytes.begin(), bytes.end(), mac.begin());
    return mac;
}

CameraEntry* SelectedCamera(const QListWidget& list)
{
    const QList<QListWidgetItem*> selection = list.selectedItems();
    if (selection.isEmpty()) {
        return nullptr;
    }
    const std::optional<CameraMac> mac = CameraOfRow(*selection.front());
    return mac ? FindCamera(*mac) : nullptr;
}

QString RowTextOf(const CameraEntry& entry)
{
    return QString::fromStdString(CameraRowText(entry.ip, entry.httpPort));
}

RowLook RowLookOf(const CameraEntry& entry)
{
    const QString card =
        entry.interfaceName.empty() ? QStringLiteral("unknown") : Latin1(entry.interfaceName);
    RowLook look{RowTextOf(entry),
                 QStringLiteral("MAC address: %1\nNetmask: %2\nGateway: %3\nHTTP port: %4\n"
                                "Card: %5")
                     .arg(Latin1(MacText(entry.mac)), Latin1(DottedText(entry.netmask)),
                          Latin1(DottedText(entry.gateway)), QString::number(entry.httpPort), card),
                 {},
                 {}};
    QStringList warnings;
    // The conflict comes first: it keeps the camera from being reached on any card.
    if (SharesAddress(entry)) {
        warnings << QStringLiteral(
            "Another camera reports the same address, so neither camera's web page or settings "
            "can be reached reliably until one of them is moved; connect the cameras one at a "
            "time to give each its own address.");
        look.icon = AddressConflictIcon();
    }
    if (entry.sameSubnet.has_value() && !*entry.sameSubnet) {
        warnings << QStringLiteral("This camera's address is outside this computer's networks "
                                   "on %1, so its web page may not open until the camera or the "
                                   "card is given an address in one subnet.")
                        .arg(card);
        if (look.icon.isNull()) {
            look.icon = SubnetWarningIcon();
        }
    }
    if (!warnings.isEmpty()) {
        look.warning = warnings.join(QLatin1Char(' '));
        look.toolTip += QLatin1Char('\n') + warnings.join(QLatin1Char('\n'));
    }
    return look;
}

RowUpdate PlaceRow(CameraEntry& entry, int& rowCount)
{
    if (entry.listIndex == -1) {
        entry.listIndex = rowCount++;
    }
    return {entry.mac, AddressOrder(entry), entry.listIndex, RowLookOf(entry)};
}

RowHandOff::RowHandOff(QListWidget& listBox, const void* callbackContext)
    : list(listBox), context(callbackContext)
{
    // In the order of arrival, a new row sorts last.
    list.setSortingEnabled(true);
    // A queued signal rather than a queued call: the event that carries it is made and freed
    // by Qt alone, so ThreadSanitizer, blind to Qt's own locks, sees no object of ours pass
    // between threads.
    connect(this, &RowHandOff::DrainWanted, this, &RowHandOff::Drain, Qt::QueuedConnection);
}

RowHandOff::~RowHandOff()
{
    Disconnect();
}

void RowHandOff::SortByAddress(bool sortByAddress)
{
    byAddress = sortByAddress;
    // Unsorted while the keys change, so that no row moves under the loop; sorted after.
    list.setSortingEnabled(false);
    for (int row = 0; row < list.count(); ++row) {
        QListWidgetItem* item = list.item(row);
        item->setData(kSortOrderRole,
                      item->data(byAddress ? kAddressOrderRole : kArrivalOrderRole));
    }
    list.setSortingEnabled(true);
    list.sortItems();
}

void RowHandOff::Connect()
{
    const CameraListLock lock;
    connectedHandOff = this;
}

void RowHandOff::Disconnect()
{
    const CameraListLock lock;
    if (connectedHandOff == this) {
        connectedHandOff = nullptr;
    }
    waiting.clear();
    isWaiting.clear();
    wakePending = false;
}

void RowHandOff::QueueLastTouched(const void* context)
{
    RowHandOff* const handOff = connectedHandOff;
    CameraEntry* const entry = CameraList.lastTouched;
    if (handOff == nullptr || handOff->context != context || entry == nullptr) {
        return;
    }
    handOff->Queue(entry);
    handOff->QueueConflictChanges();
    if (!handOff->wakePending) {
        handOff->wakePending = true;
        emit handOff->DrainWanted();
    }
}

void RowHandOff::Queue(CameraEntry* entry)
{
    if (isWaiting.insert(entry).second) {
        waiting.push_back(entry);
    }
}

void RowHandOff::QueueConflictChanges()
{
    // An address conflict involves two rows: the other camera's row shows it begin or end too.
    for (CameraEntry* const other : CameraList.conflictChanged) {
        if (other != nullptr) {
            Queue(other);
        }
    }
}

void RowHandOff::Show(const RowUpdate& update)
{
    QListWidgetItem*& row = rowOfCamera[update.mac];
    const bool isNew = row == nullptr;
    if (isNew) {
        row = new CameraRowItem;
        row->setData(kCameraMacRole, QByteArray(reinterpret_cast<const char*>(update.mac.data()),
                                                static_cast<qsizetype>(update.mac.size())));
        row->setData(kArrivalOrderRole, static_cast<qulonglong>(update.listIndex));
    }
    row->setData(kAddressOrderRole, static_cast<qulonglong>(update.addressOrder));
    row->setData(kSortOrderRole, row->data(byAddress ? kAddressOrderRole : kArrivalOrderRole));
    ApplyLook(*row, update.look);
    if (isNew) {
        list.addItem(row);
    }
}

void RowHandOff::Drain()
{
    QElapsedTimer slice;
    slice.start();
    std::vector<RowUpdate> rows;
    for (;;) {
        // Rows are placed under the lock, which the receive thread needs for every reply, and
        // shown after it has been given back.
        bool drained = false;
        rows.clear();
        {
            if (!CameraList.listSemaphore.try_acquire_for(kRowLockWait)) {
                break;
            }
            const ReleaseOnExit release;
            if (connectedHandOff != this) {
                return;
            }
            int rowCount = list.count();
            for (int n = 0; n < kRowsPerLock && !waiting.empty(); ++n) {
                CameraEntry* const entry = waiting.front();
                waiting.pop_front();
                isWaiting.erase(entry);
                rows.push_back(PlaceRow(*entry, rowCount));
            }
            drained = waiting.empty();
            if (drained) {
                wakePending = false;
            }
        }
        for (const RowUpdate& row : rows) {
            Show(row);
        }
        if (drained) {
            return;
        }
        if (slice.nsecsElapsed() >= kRowSliceNs) {
            break;
        }
    }
    emit DrainWanted();
}

void RowHandOff::Cut()
{
    const CameraListLock lock;
    // Waiting entries were stored before the list was emptied, and are gone, or since, and get
    // their rows here, in list order, with what they hold now.
    waiting.clear();
    isWaiting.clear();
    rowOfCamera.clear();
    int rowCount = list.count();
    for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        Show(PlaceRow(*entry, rowCount));
    }
}
