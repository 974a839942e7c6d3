#include "ShellCalls.h"

#include <shellapi.h>
#include <shlobj.h>

namespace {

// The function `name` of the system library `library`, loaded once; null when either is
// missing. The library stays loaded for the life of the process.
template <typename Function> Function* SystemCall(const wchar_t* library, const char* name)
{
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Windows 7 without its loader update knows no such flag; its shell libraries are known
    // DLLs, which load from the system folder by name alone.
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        module = LoadLibraryW(library);
    }
    if (module == nullptr) {
        return nullptr;
    }
    // The system hands every function as FARPROC; its real type is the declared one.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace

bool OpenWithShell(const std::wstring& address)
{
    static auto* const shellExecute =
        SystemCall<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (shellExecute == nullptr) {
        return false;
    }
    const auto result = reinterpret_cast<INT_PTR>(
        shellExecute(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

bool AskSavePath(OPENFILENAMEW& dialog)
{
    static auto* const getSaveFileName =
        SystemCall<decltype(GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
    return getSaveFileName != nullptr && getSaveFileName(&dialog);
}

std::wstring DocumentsFolder()
{
    static auto* const getFolderPath =
        SystemCall<decltype(SHGetFolderPathW)>(L"shell32.dll", "SHGetFolderPathW");
    wchar_t folder[MAX_PATH] = {};
    if (getFolderPath == nullptr ||
        getFolderPath(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
        return {};
    }
    return folder;
}
