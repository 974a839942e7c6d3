#include "WlanSubmit.h"

#include "CameraList.h"
#include "CameraText.h"
#include "CommandMessages.h"
#include "NetworkCommands.h"
#include "Probe.h"
#include "WindowActions.h"

#include <chrono>
#include <optional>

namespace {

using Address = std::array<std::uint8_t, 4>;
using Clock = std::chrono::steady_clock;

// One probe window: the three probe rounds and time for replies that come late.
constexpr std::chrono::milliseconds kProbeWindow{2000};
// A camera whose command got no answer in time may take its new address seconds later still.
constexpr std::chrono::milliseconds kLateAnswerWindow{10000};
// How often the list is looked at while the window lasts, and how often the cameras are probed.
constexpr std::chrono::milliseconds kListPoll{20};
constexpr std::chrono::milliseconds kReprobeInterval{1000};
// The ellipsis, in UTF-8.
constexpr const char* kEllipsis = "\xe2\x80\xa6";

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
std::optional<Address> WaitForMove(WindowActions& window, const std::string& cameraMac,
                                   const Address& before, const WlanSubmission& settings,
                                   std::chrono::milliseconds limit)
{
    std::optional<Address> found;
    std::optional<Clock::time_point> probedAt;
    const auto moved = [&] {
        if (!probedAt || Clock::now() - *probedAt >= kReprobeInterval) {
            StartProbeRounds();
            probedAt = Clock::now();
        }
        const std::optional<Address> now = ListedAddressOf(cameraMac);
        if (now && (settings.useDhcp != 0 ? *now != before : *now == settings.ip)) {
            found = now;
        }
        return found.has_value();
    };
    const std::string line =
        settings.useDhcp != 0 ? std::string("Looking for the camera at its new address") + kEllipsis
                              : "Looking for the camera at " + DottedText(settings.ip) + kEllipsis;
    window.WaitUntil(moved, limit, kListPoll, line);
    return found;
}

} // namespace

bool SubmitWlanSettings(WindowActions& window, const std::string& baseUrl,
                        const std::string& cameraMac, const WlanSubmission& settings,
                        const std::function<void()>& followMove)
{
    const std::optional<Address> before = ListedAddressOf(cameraMac);
    const std::string url = BuildWlanSetIpUrl(baseUrl, settings.useDhcp, settings.cameraName,
                                              settings.ip, settings.netmask, settings.gateway);
    const bool saved = window.SendCommand(url);
    // Only a move can explain the failure: another address sent, or one asked of DHCP.
    const bool moveSent = before && (settings.useDhcp != 0 || settings.ip != *before);
    const FailureCause failure = window.LastFailure();
    if (!saved && moveSent && MayHaveMoved(failure)) {
        // Whether it moved is the probe's to say, whatever the reply said or did not say.
        const bool late = failure.kind == FailureCause::NoAnswer;
        if (const std::optional<Address> movedTo = WaitForMove(
                window, cameraMac, *before, settings, late ? kLateAnswerWindow : kProbeWindow)) {
            if (followMove) {
                followMove();
            }
            const std::string where = DottedText(*movedTo);
            const std::string how =
                late ? "The camera answered late: it is now at " + where + "."
                     : "The camera moved to " + where + " before it could answer.";
            window.Tell(WindowActions::Information,
                        std::string(SaveSettingMessage(true)) + '\n' + how);
            return true;
        }
    }
    TellOutcome(window, saved, SaveSettingMessage(true), SaveSettingMessage(false), url);
    StartProbeRounds();
    return saved;
}
