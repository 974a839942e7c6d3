/*
 * Starts Winsock and the common controls, opens the finder window and runs the message loop until
 * the window's end posts WM_QUIT. The controls must be registered first, because the template's
 * list cannot be created without its class.
 */
#include "ApplicationName.h"
#include "FinderIds.h"
#include "FinderWindow.h"
#include "MessageBoxes.h"

#include <commctrl.h>
#include <windows.h>
#include <winsock2.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WSADATA sockets{};
    if (WSAStartup(MAKEWORD(2, 2), &sockets) != 0) {
        wchar_t text[128] = {};
        LoadStringW(instance, IDS_SOCKETS_INIT_FAILED, text, 128);
        MessageBoxW(nullptr, text, ApplicationName().c_str(), MB_OK);
        return 0;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES};
    InitCommonControlsEx(&controls);

    FinderWindow finder;
    const HWND window = FinderWindow::Create(instance, finder);
    if (window == nullptr) {
        return 1;
    }
    const HACCEL shortcuts = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_FINDER));
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The shortcuts work in the finder window, not in the boxes it opens.
        if (GetAncestor(message.hwnd, GA_ROOT) == window &&
            TranslateAcceleratorW(window, shortcuts, &message)) {
            continue;
        }
        // IsDialogMessageW gives Tab, Enter and Esc their dialog meaning and dispatches what it
        // handles itself, so only what it refuses is dispatched here.
        if (!IsDialogMessageW(GetAncestor(message.hwnd, GA_ROOT), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The receive thread runs on; the process ends with this return.
    return 0;
}
