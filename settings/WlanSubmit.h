#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class WindowActions;

// The longest camera name the wireless SetIP command takes.
inline constexpr int kCameraNameLimit = 20;
// The size of the blocks the wireless settings windows read a command's reply in.
inline constexpr int kWlanRequestBlockSize = 512;

// The wireless settings a user submits for one camera.
struct WlanSubmission
{
    std::int32_t useDhcp = 0;
    std::string cameraName;
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> netmask{};
    std::array<std::uint8_t, 4> gateway{};
};

// Submit, wherever it is pressed: sends the wireless SetIP command to the camera at `baseUrl`
// (by MAC address `cameraMac`) through the window's request job, tells the user the outcome,
// and then probes, whatever the outcome, so that the camera answers with its new addresses and
// its row follows. A command sent to move the camera that got no answer in time, or whose
// connection was cut, is looked at again first: when the camera answers by its MAC address at
// its new address, within 10 s after a time-out or one probe window after a cut, it moved:
// `followMove` is called, so that the window can show where the camera is now, and the box says
// so. Returns whether the command succeeded or the camera moved.
bool SubmitWlanSettings(WindowActions& window, const std::string& baseUrl,
                        const std::string& cameraMac, const WlanSubmission& settings,
                        const std::function<void()>& followMove = {});
