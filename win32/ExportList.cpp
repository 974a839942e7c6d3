/*
 * Asks where to save the camera list, writes it there as CSV and reports the outcome in a message
 * box. ExportList offers a dated name in the documents folder, takes the list only once a path is
 * chosen, and hands the text to WriteWhole. That returns a Windows error code, with ERROR_SUCCESS
 * for a finished save; SystemMessage turns another code into words for the failure text.
 */
#include "ExportList.h"

#include "ApplicationName.h"
#include "CameraExport.h"
#include "FinderTexts.h"
#include "MessageBoxes.h"
#include "ShellCalls.h"
#include "Utf8Text.h"
#include "WideText.h"

#include <string>
#include <vector>

namespace {

// "cameras-YYYY-MM-DD.csv" for today.
std::wstring SuggestedName()
{
    SYSTEMTIME today{};
    GetLocalTime(&today);
    wchar_t name[32];
    wsprintfW(name, L"cameras-%04u-%02u-%02u.csv", today.wYear, today.wMonth, today.wDay);
    return name;
}

std::string SystemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    // The system allocates the buffer and writes its address to `text`, hence the cast; the text
    // is copied before LocalFree. A code without a message becomes its number, such as "error
    // 1234".
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message =
        length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    LocalFree(text);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return Utf8FromWide(message);
}

// Written whole or not at all: the text goes to a file beside the chosen one, which then
// replaces it, so that a failed save leaves an earlier file as it was.
DWORD WriteWhole(const std::wstring& path, const std::string& text)
{
    const std::wstring partial = path + L".partial";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    DWORD written = 0;
    const BOOL wrote =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    DWORD error = wrote && written == text.size() ? ERROR_SUCCESS : GetLastError();
    // Closed before the move, since a file opened without sharing cannot be renamed while its
    // handle is open. An earlier error is kept.
    if (!CloseHandle(file) && error == ERROR_SUCCESS) {
        error = GetLastError();
    }
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(partial.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        DeleteFileW(partial.c_str());
    }
    return error;
}

} // namespace

void ExportList(HWND owner)
{
    std::wstring path = SuggestedName();
    // The dialog reads the suggested name from this buffer and writes the chosen path over it, so
    // it is padded with nulls to leave room; the later resize cuts at the first one.
    path.resize(32768, L'\0');
    const std::wstring folder = DocumentsFolder();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = L"Export list";
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!AskSavePath(dialog)) {
        return;
    }
    path.resize(path.find(L'\0'));
    // The list as it is when the user saves, rows the window shows meanwhile included.
    const std::vector<ListedCamera> cameras = ListedCameras();
    const DWORD error = WriteWhole(path, CameraListCsv(cameras));
    const std::string text = error == ERROR_SUCCESS
                                 ? ExportSavedText(cameras.size(), Utf8FromWide(path))
                                 : ExportFailedText(Utf8FromWide(path), SystemMessage(error));
    MessageBoxW(owner, WideFromUtf8(text).c_str(), ApplicationName().c_str(), MB_OK);
}
