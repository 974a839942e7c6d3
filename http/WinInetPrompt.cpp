#include "WinInetPrompt.h"

#include "WinInetTransfer.h"

namespace {

std::optional<std::string> RequestOption(HINTERNET request, DWORD option)
{
    std::string text(256, '\0');
    DWORD size = static_cast<DWORD>(text.size());
    if (!InternetQueryOptionA(request, option, text.data(), &size)) {
        return std::nullopt;
    }
    text.resize(size);
    return text;
}

// WinINet's dialog offers to save the password typed into it. What it saves is kept in the
// clear by server and realm, and filled in again, in later runs too, for any camera at that
// address: factory-fresh cameras share one, and each has its own password. The program keeps
// the credentials a camera accepted by its MAC itself, so the dialog keeps nothing: when it is
// first shown, a box that would save is cleared and disabled, and a password filled in from
// such a store is wiped.
thread_local HWND keptNothingIn = nullptr;

BOOL CALLBACK KeepNothing(HWND control, LPARAM)
{
    char kind[16]{};
    GetClassNameA(control, kind, sizeof kind);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    const LONG button = style & BS_TYPEMASK;
    if (lstrcmpiA(kind, "Button") == 0 && (button == BS_CHECKBOX || button == BS_AUTOCHECKBOX)) {
        SendMessageA(control, BM_SETCHECK, BST_UNCHECKED, 0);
        EnableWindow(control, FALSE);
    } else if (lstrcmpiA(kind, "Edit") == 0 && (style & ES_PASSWORD) != 0) {
        SetWindowTextA(control, "");
    }
    return TRUE;
}

// Sees the dialog of this thread as it is first activated, after it has filled in its fields
// and before a key can reach it. Later activations leave what the user typed alone.
LRESULT CALLBACK OnActivate(int code, WPARAM window, LPARAM detail)
{
    if (code == HCBT_ACTIVATE && reinterpret_cast<HWND>(window) != keptNothingIn) {
        keptNothingIn = reinterpret_cast<HWND>(window);
        EnumChildWindows(keptNothingIn, KeepNothing, 0);
    }
    return CallNextHookEx(nullptr, code, window, detail);
}

} // namespace

std::optional<Credentials> WinInetPrompt::Ask(const std::string&, const std::string&, bool)
{
    std::optional<Credentials> typed;
    UseChallengedRequest([&](const ChallengedRequest& challenged) {
        if (challenged.request == nullptr) {
            return;
        }
        constexpr DWORD flags = FLAGS_ERROR_UI_FILTER_FOR_ERRORS |
                                FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                                FLAGS_ERROR_UI_FLAGS_GENERATE_DATA;
        // Anything but a request to send again is a stop: Wine's dialog returns 0 when it is
        // cancelled.
        const HHOOK hook = SetWindowsHookExA(WH_CBT, OnActivate, nullptr, GetCurrentThreadId());
        const DWORD answer =
            InternetErrorDlg(GetDesktopWindow(), challenged.request, ERROR_SUCCESS, flags, nullptr);
        if (hook != nullptr) {
            UnhookWindowsHookEx(hook);
        }
        keptNothingIn = nullptr;
        if (answer != ERROR_INTERNET_FORCE_RETRY) {
            return;
        }
        const std::optional<std::string> user =
            RequestOption(challenged.request, challenged.proxy ? INTERNET_OPTION_PROXY_USERNAME
                                                               : INTERNET_OPTION_USERNAME);
        const std::optional<std::string> password =
            RequestOption(challenged.request, challenged.proxy ? INTERNET_OPTION_PROXY_PASSWORD
                                                               : INTERNET_OPTION_PASSWORD);
        if (user && password) {
            typed = Credentials{*user, *password};
        }
    });
    return typed;
}
