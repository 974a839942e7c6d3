#include "WlanSubmit.h"

#include "CameraList.h"
#include "CameraText.h"
#include "CommandDialog.h"
#include "CommandMessages.h"
#include "DataExchange.h"
#include "NetworkCommands.h"
#include "Probe.h"

#include <QElapsedTimer>
#include <chrono>
#include <optional>

namespace {

using Address = std::array<std::uint8_t, 4>;

// One probe window: the three probe rounds and time for replies that come late.
constexpr std::chrono::milliseconds kProbeWindow{2000};
// A camera whose command got no answer in time may take its new address seconds later still.
constexpr std::chrono::milliseconds kLateAnswerWindow{10000};
// How often the list is looked at while the window lasts, and how often the cameras are probed.
constexpr std::chrono::milliseconds kListPoll{20};
constexpr std::chrono::milliseconds kReprobeInterval{1000};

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

// Probes again and again, and waits for the camera to answer by its MAC address at a new
// address: the one sent, or with DHCP any other than `before`; for `window` at most, or until
// the user closes the window. Its row follows by itself meanwhile, as the receive thread's
// updates reach the window.
std::optional<Address> WaitForMove(CommandDialog& sender, const Address& before,
                                   const WlanSettings& settings, std::chrono::milliseconds window)
{
    std::optional<Address> found;
    QElapsedTimer sinceProbe;
    const auto moved = [&] {
        if (!sinceProbe.isValid() || sinceProbe.elapsed() >= kReprobeInterval.count()) {
            StartProbeRounds();
            sinceProbe.start();
        }
        const std::optional<Address> now = ListedAddressOf(sender.cameraMac);
        if (now && (settings.useDhcp != 0 ? *now != before : *now == settings.ip)) {
            found = now;
        }
        return found.has_value();
    };
    const QString line =
        settings.useDhcp != 0
            ? QStringLiteral("Looking for the camera at its new address\u2026")
            : QStringLiteral("Looking for the camera at %1\u2026").arg(DottedQString(settings.ip));
    sender.WaitUntil(moved, window, kListPoll, line);
    return found;
}

} // namespace

bool SubmitWlanSettings(CommandDialog& sender, const std::string& baseUrl,
                        const WlanSettings& settings, const std::function<void()>& followMove)
{
    const std::optional<Address> before = ListedAddressOf(sender.cameraMac);
    const std::string url = BuildWlanSetIpUrl(baseUrl, settings.useDhcp, settings.cameraName,
                                              settings.ip, settings.netmask, settings.gateway);
    const bool saved = sender.SendCommand(url);
    // Only a move can explain the failure: another address sent, or one asked of DHCP.
    const bool moveSent = before && (settings.useDhcp != 0 || settings.ip != *before);
    if (!saved && moveSent && MayHaveMoved(sender.lastFailure)) {
        // Whether it moved is the probe's to say, whatever the reply said or did not say.
        const bool late = sender.lastFailure.kind == FailureCause::NoAnswer;
        if (const std::optional<Address> movedTo =
                WaitForMove(sender, *before, settings, late ? kLateAnswerWindow : kProbeWindow)) {
            if (followMove) {
                followMove();
            }
            const QString how = late ? QStringLiteral("The camera answered late: it is now at %1.")
                                     : QStringLiteral("The camera moved to %1 before it could "
                                                      "answer.");
            sender.ShowOutcome(true,
                               Latin1Text(SaveSettingMessage(true)) + u'\n' +
                                   how.arg(DottedQString(*movedTo)),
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
