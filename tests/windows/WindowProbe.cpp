// Reads and pokes the controls of another program's window, for the shell tests that drive the
// Windows finder under Wine: the controls inside a window are no windows of the X desktop, so
// xdotool cannot find them, and the hidden settings panel cannot be reached by any key.
//
//   window_probe TITLE list             the list's header and column widths, as shell variables
//                                       (HEADER_X, HEADER_Y, HEADER_HEIGHT, COLUMNS) on screen
//   window_probe TITLE place            the window's place: PLACE_X, PLACE_Y, WIDTH, HEIGHT
//   window_probe TITLE enabled ID...    1 or 0 for each control, on one line
//   window_probe TITLE text ID          the control's text (UTF-8)
//   window_probe TITLE set-text ID TEXT
//   window_probe TITLE set-address ID A.B.C.D
//   window_probe TITLE command ID       the command of control ID, posted to the window
//
// TITLE is part of the title of a visible top-level window. Exits 1 when there is no such
// window or control.

#include <cstdio>
#include <cwchar>
#include <string>
#include <windows.h>
// The common controls' messages, after the system's types they are made of.
#include <commctrl.h>

namespace {

struct Search
{
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<Search*>(context);
    wchar_t title[256]{};
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && std::wcsstr(title, search.title) != nullptr) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

std::string Utf8(const std::wstring& text)
{
    std::string bytes(text.size() * 3 + 1, '\0');
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr)));
    return bytes;
}

// The camera list of the finder window.
constexpr int kListId = 1002;

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fputs("usage: window_probe TITLE COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    Search search{argv[1], nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    const HWND window = search.found;
    if (window == nullptr) {
        std::fprintf(stderr, "no window %ls\n", argv[1]);
        return 1;
    }
    const std::wstring command = argv[2];
    if (command == L"list") {
        const HWND list = GetDlgItem(window, kListId);
        const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        RECT rect{};
        if (header == nullptr || !GetWindowRect(header, &rect)) {
            return 1;
        }
        std::printf("HEADER_X=%ld\nHEADER_Y=%ld\nHEADER_HEIGHT=%ld\nCOLUMNS='", rect.left, rect.top,
                    rect.bottom - rect.top);
        const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        for (int column = 0; column < columns; ++column) {
            std::printf("%s%d", column > 0 ? " " : "",
                        static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)));
        }
        std::printf("'\n");
        return 0;
    }
    if (command == L"place") {
        RECT rect{};
        GetWindowRect(window, &rect);
        std::printf("PLACE_X=%ld\nPLACE_Y=%ld\nWIDTH=%ld\nHEIGHT=%ld\n", rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top);
        return 0;
    }
    if (argc < 4) {
        return 2;
    }
    if (command == L"enabled") {
        for (int n = 3; n < argc; ++n) {
            const HWND control = GetDlgItem(window, _wtoi(argv[n]));
            if (control == nullptr) {
                return 1;
            }
            std::printf("%s%d", n > 3 ? " " : "", IsWindowEnabled(control) ? 1 : 0);
        }
        std::printf("\n");
        return 0;
    }
    const int id = _wtoi(argv[3]);
    const HWND control = GetDlgItem(window, id);
    if (control == nullptr) {
        return 1;
    }
    if (command == L"text") {
        // Asked of the control itself: the system keeps no copy of an edit's text.
        std::wstring text(
            static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        std::printf("%s\n", Utf8(text).c_str());
        return 0;
    }
    if (command == L"command") {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
        return 0;
    }
    if (argc < 5) {
        return 2;
    }
    if (command == L"set-text") {
        return SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4])) ? 0 : 1;
    }
    if (command == L"set-address") {
        unsigned parts[4]{};
        if (swscanf(argv[4], L"%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) {
            return 2;
        }
        SendMessageW(control, IPM_SETADDRESS, 0,
                     static_cast<LPARAM>(MAKEIPADDRESS(parts[0], parts[1], parts[2], parts[3])));
        return 0;
    }
    return 2;
}
