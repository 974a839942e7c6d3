/*
 * Picks between two string literals, so the returned view never expires.
 */
#include "CommandMessages.h"

std::string_view SaveSettingMessage(bool saved)
{
    return saved ? "Save setting Success!      " : "Save setting Error!      ";
}
