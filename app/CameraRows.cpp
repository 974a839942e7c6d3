#include "CameraRows.h"

#include "CameraList.h"
#include "CameraText.h"
#include "Resources.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>
#include <chrono>
#include <utility>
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

} // namespace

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

RowPlacement PlaceRow(CameraEntry& entry, int& rowCount)
{
    if (entry.listIndex != -1) {
        return {entry.listIndex, true};
    }
    entry.listIndex = rowCount++;
    return {entry.listIndex, false};
}

void ShowRow(QListWidget& list, RowPlacement placement, const RowLook& look)
{
    if (placement.replaces) {
        delete list.takeItem(placement.index);
    }
    auto* item = new QListWidgetItem(look.text);
    item->setToolTip(look.toolTip);
    if (!look.warning.isEmpty()) {
        item->setIcon(look.icon);
        item->setData(Qt::AccessibleDescriptionRole, look.warning);
    }
    list.insertItem(placement.index, item);
}

RowHandOff::RowHandOff(QListWidget& listBox, const void* callbackContext)
    : list(listBox), context(callbackContext)
{
    // A queued signal rather than a queued call: the event that carries it is made and freed
    // by Qt alone, so ThreadSanitizer, blind to Qt's own locks, sees no object of ours pass
    // between threads.
    connect(this, &RowHandOff::DrainWanted, this, &RowHandOff::Drain, Qt::QueuedConnection);
}

RowHandOff::~RowHandOff()
{
    Disconnect();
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

void RowHandOff::Drain()
{
    // Replacing a row is no selection by the user.
    const QSignalBlocker quiet(list);
    QElapsedTimer slice;
    slice.start();
    std::vector<std::pair<RowPlacement, RowLook>> rows;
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
                rows.emplace_back(PlaceRow(*entry, rowCount), RowLookOf(*entry));
            }
            drained = waiting.empty();
            if (drained) {
                wakePending = false;
            }
        }
        for (const auto& [placement, look] : rows) {
            ShowRow(list, placement, look);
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
    const QSignalBlocker quiet(list);
    int rowCount = list.count();
    for (CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        ShowRow(list, PlaceRow(*entry, rowCount), RowLookOf(*entry));
    }
}
