#pragma once

#include <string_view>

// What the windows tell the user of a command's outcome, as their message boxes show it (the
// texts end in six spaces). ombrin-config reports the same texts for the same outcomes.

// The Network settings and DDNS Setting windows after SetIP or SetDDNS.
std::string_view SaveSettingMessage(bool saved);

// The Advanced Configuration window when GetDDNS fails.
inline constexpr std::string_view kGetDdnsFailedMessage = "Can't connect ZORuz Server!      ";
