/*
 * Shows modal message boxes, converting the UTF-8 texts to UTF-16 and returning once the user has
 * answered.
 */
#include "MessageBoxes.h"

#include "ApplicationName.h"
#include "WideText.h"

void TellBox(HWND owner, WindowActions::Tone tone, const std::string& text)
{
    const UINT icon = tone == WindowActions::Information ? MB_ICONINFORMATION : MB_ICONWARNING;
    MessageBoxW(owner, WideFromUtf8(text).c_str(), ApplicationName().c_str(), MB_OK | icon);
}

bool AskBox(HWND owner, const std::string& text, const std::string& caption)
{
    const std::wstring title = caption.empty() ? ApplicationName() : WideFromUtf8(caption);
    // Esc or the close button yields IDCANCEL, and a box that can't be shown yields 0; both count
    // as false.
    return MessageBoxW(owner, WideFromUtf8(text).c_str(), title.c_str(),
                       MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}
