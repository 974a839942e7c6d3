/*
 * Takes the running program's path without its folders and last extension: C:\Tools\finder.v2.exe
 * gives finder.v2.
 */
#include "ApplicationName.h"

#include <windows.h>

std::wstring ApplicationName()
{
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    // A name without a dot stays whole.
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}
