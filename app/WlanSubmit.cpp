#include "WlanSubmit.h"

#include "CameraList.h"
#include "CameraText.h"
#include "CommandDialog.h"
#include "CommandMessages.h"
#include "DataExchange.h"
#include "NetworkCommands.h"
#include "Probe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <optional>

namespace {

using Address = std::array<std::uint8_t, 4>;

// One probe window: the three probe rounds and time for replies that come late.
constexpr std::chrono::milliseconds kProbeWindow{2000};
// How often the list is looked at while the window lasts.
constexpr std::chrono::milliseconds kListPoll{20};

// The address the camera with this MAC address answered at last, if it is listed.
std::optional<Address> ListedAddressOf(const std::string& macText)
{
    // The receive thread rewrites entries at any time.
    const CameraListLock lock;
    for (const CameraEntry* entry = CameraList.head; entry != nullptr; entry = entry->next) {
        if (MacText(entry->mac) == macText) {
            return entry->ip;
        }
    }
    return std::nullopt;
}

// A camera that applies its new address before it answers leaves the command with no answer,
// or with its connection cut.
bool MayHaveMoved(const FailureCause& cause)
{
    return cause.kind == FailureCause::NoAnswer || cause.kind == FailureCause::BadReply;
}

// Probes, and waits at most one probe window for the camera to answer at a new address: the
// one sent, or with DHCP any other than `before`. Its row follows by itself meanwhile, as the
// receive thread's updates reach the window. Input waits until then.
std::optional<Address> WaitForMove(const std::string& macText, const Address& before,
                                   const WlanSettings& settings)
{
    const auto movedTo = [&]() -> std::optional<Address> {
        const std::optional<Address> now = ListedAddressOf(macText);
        const bool moved = now && (settings.useDhcp != 0 ? *now != before : *now == settings.ip);
        return moved ? now : std::nullopt;
    };
    StartProbeRounds();
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    std::optional<Address> found;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        found = movedTo();
        if (found || clock.elapsed() >= kProbeWindow.count()) {
            loop.quit();
        }
    });
    poll.start(kListPoll);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return found;
}

} // namespace

bool SubmitWlanSettings(CommandDialog& sender, const std::string& baseUrl,
                        const WlanSettings& settings)
{
    const std::optional<Address> before = ListedAddressOf(sender.cameraMac);
    const std::string url = BuildWlanSetIpUrl(baseUrl, settings.useDhcp, settings.cameraName,
                                              settings.ip, settings.netmask, settings.gateway);
    const bool saved = sender.SendCommand(url);
    // Only a move can explain the failure: another address sent, or one asked of DHCP.
    const bool moveSent = before && (settings.useDhcp != 0 || settings.ip != *before);
    if (!saved && moveSent && MayHaveMoved(sender.lastFailure)) {
        if (const std::optional<Address> movedTo =
                WaitForMove(sender.cameraMac, *before, settings)) {
            sender.ShowOutcome(true,
                               Latin1Text(SaveSettingMessage(true)) + u'\n' +
                                   QStringLiteral("The camera moved to %1 before it could answer.")
                                       .arg(DottedQString(*movedTo)),
                               {});
            return true;
        }
    }
    sender.ShowOutcome(saved, Latin1Text(SaveSettingMessage(true)),
                       Latin1Text(SaveSettingMessage(false)));
    StartProbeRounds();
    return saved;
}

QString DottedQString(const std::array<std::uint8_t, 4>& address)
{
    return QString::fromStdString(DottedText(address));
}
