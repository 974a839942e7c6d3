#include "MessageBoxes.h"

#include "WideText.h"

std::wstring ApplicationName()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    if (const std::size_t slash = name.find_last_of(L"\\/"); slash != std::wstring::npos) {
        name.erase(0, slash + 1);
    }
    if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) {
        name.erase(dot);
    }
    return name;
}

void TellBox(HWND owner, WindowActions::Tone tone, const std::string& text)
{
    const UINT icon = tone == WindowActions::Information ? MB_ICONINFORMATION : MB_ICONWARNING;
    MessageBoxW(owner, WideFromUtf8(text).c_str(), ApplicationName().c_str(), MB_OK | icon);
}

bool AskBox(HWND owner, const std::string& text, const std::string& caption)
{
    const std::wstring title = caption.empty() ? ApplicationName() : WideFromUtf8(caption);
    return MessageBoxW(owner, WideFromUtf8(text).c_str(), title.c_str(),
                       MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}
