/*
 * Puts dialog templates on screen as modal windows and keeps them painting while the GUI thread
 * waits for a camera. RunModal hands the object to DialogProc, which turns messages into OnInit
 * and OnCommand until End closes the window. A wait starts with BeginWait, which records in
 * activeWait how to stop it, and ends with EndWait, which clears the record; in between, a
 * MessageLoop drops the user's input, except that a request to stop runs the recorded callback.
 * Constructing the first CommandWindow installs the source of those loops.
 */
#include "CommandWindow.h"

#include "FailureSentence.h"
#include "GuiWait.h"
#include "MessageBoxes.h"
#include "WideText.h"

#include <algorithm>
#include <commctrl.h>
#include <utility>

namespace {

using Clock = GuiWait::Clock;

// What stops the wait under way on the GUI thread, and the window it waits in; empty while
// nothing waits. GUI thread only.
struct ActiveWait
{
    HWND window = nullptr;
    HWND closeButton = nullptr;
    std::function<void()> stop;
};
ActiveWait activeWait;

// Alt+F4 arrives as WM_SYSKEYDOWN, which lies within the key range, so it is held back here before
// it could become a WM_CLOSE. The last range covers the title bar and borders.
bool IsUserInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Whether held-back input asks to stop the wait: Esc, Alt+F4, the close box, or a click on the
// window's close button.
bool AsksToStop(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
        return msg.wParam == VK_ESCAPE;
    case WM_SYSKEYDOWN:
        return msg.wParam == VK_F4;
    case WM_NCLBUTTONUP:
        return msg.wParam == HTCLOSE;
    case WM_LBUTTONUP:
        return msg.hwnd != nullptr && msg.hwnd == activeWait.closeButton;
    default:
        return false;
    }
}

// One wait of the GUI thread: a nested message loop that dispatches what is not the user's
// input, until it is woken or its deadline passes.
class MessageLoop : public GuiWait::Loop
{
public:
    // Auto-reset, so the wait that sees the event also clears it: one Wake ends one Run.
    MessageLoop() : woken(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~MessageLoop() override { CloseHandle(woken); }
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    void Run(Clock::time_point deadline, bool takesInput) override
    {
        for (;;) {
            const auto now = Clock::now();
            if (now >= deadline) {
                return;
            }
            // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and spin until
            // the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            // MWMO_INPUTAVAILABLE also returns for messages seen earlier but still queued, which
            // would otherwise leave the wait asleep. With one handle, WAIT_OBJECT_0 is the event
            // and WAIT_OBJECT_0 + 1 stands for messages.
            const DWORD waited = MsgWaitForMultipleObjectsEx(
                1, &woken, static_cast<DWORD>(left.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (waited != WAIT_OBJECT_0 + 1) {
                return; // woken, past the deadline, or failed
            }
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    // For the loop that runs the program.
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    return;
                }
                if (!takesInput && IsUserInput(msg.message)) {
                    if (AsksToStop(msg) && activeWait.stop) {
                        activeWait.stop();
                    }
                    // Dropped rather than kept, so that keys and clicks made during the wait do
                    // not act on the window afterwards.
                    continue;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (WaitForSingleObject(woken, 0) == WAIT_OBJECT_0) {
                return;
            }
        }
    }

    // Thread safe: the event stays set until a Run sees it.
    void Wake() override { SetEvent(woken); }

private:
    const HANDLE woken;
};

class Win32GuiWait : public GuiWait
{
public:
    explicit Win32GuiWait(DWORD guiThread_) : guiThread(guiThread_) {}

    bool OnGuiThread() const override { return GetCurrentThreadId() == guiThread; }
    std::unique_ptr<Loop> NewLoop() override { return std::make_unique<MessageLoop>(); }
    void ShowBusy(bool busy) override
    {
        static HCURSOR before = nullptr;
        if (busy) {
            before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        } else {
            SetCursor(before);
        }
    }

private:
    const DWORD guiThread;
};

// The GUI thread is the one that makes the first command window.
void InstallWin32GuiWait()
{
    static Win32GuiWait wait(GetCurrentThreadId());
    InstallGuiWait(&wait);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_INTERNET_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

} // namespace

CommandWindow::CommandWindow(int requestBlockSize, CredentialsPrompt& credentialsPrompt)
    : RequestJob(requestBlockSize, credentialsPrompt)
{
    static const bool installed = (InstallWin32GuiWait(), true);
    (void)installed;
}

CommandWindow::~CommandWindow() = default;

INT_PTR CommandWindow::RunModal(int templateId, HWND owner)
{
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner,
                           DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CommandWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CommandWindow*>(lParam);
        // Stored before OnInit, because filling an edit field there sends WM_COMMAND back into
        // this procedure, which needs the pointer and the handle.
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->handle = window;
        self->OnInit();
        return TRUE;
    }
    auto* self = reinterpret_cast<CommandWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    // WM_SETFONT, for one, comes before WM_INITDIALOG, when no object is attached yet.
    if (self == nullptr) {
        return FALSE;
    }
    switch (message) {
    case WM_COMMAND:
        self->OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        self->OnCommand(IDCANCEL, BN_CLICKED);
        return TRUE;
    default:
        return FALSE;
    }
}

void CommandWindow::OnCommand(int id, int)
{
    if (id == IDCANCEL) {
        End(IDCANCEL);
    }
}

void CommandWindow::End(INT_PTR result)
{
    EndDialog(handle, result);
}

bool CommandWindow::SendCommand(const std::string& url)
{
    return RequestJob::SendCommand(url);
}

bool CommandWindow::Ask(const std::string& text, const std::string& caption)
{
    return AskBox(handle, text, caption);
}

void CommandWindow::Tell(Tone tone, const std::string& text)
{
    TellBox(handle, tone, text);
}

// Tests `found` at once, then after each Run of at most `poll`. With a limit of 500 ms and a poll
// of 200 ms the tests come at about 0, 200, 400 and 500 ms. As `found` comes first in the
// condition, it is tested once more after a stop or the deadline, and that result is returned.
bool CommandWindow::WaitUntil(const std::function<bool()>& found, std::chrono::milliseconds limit,
                              std::chrono::milliseconds poll, const std::string& line)
{
    const std::unique_ptr<GuiWait::Loop> loop = InstalledGuiWait()->NewLoop();
    bool stopped = false;
    BeginWait(line, [&] {
        stopped = true;
        loop->Wake();
    });
    const auto end = Clock::now() + limit;
    bool held = false;
    while (!(held = found()) && !stopped && Clock::now() < end) {
        loop->Run(std::min(Clock::now() + poll, end), false);
    }
    // The callback refers to this call's locals, so it must be gone from activeWait before they
    // are.
    EndWait();
    return held;
}

void CommandWindow::ShowWaitsIn(int lineId, int closeId)
{
    waitLineId = lineId;
    closeButtonId = closeId;
}

void CommandWindow::WaitChanged(bool waiting)
{
    if (waiting) {
        BeginWait("Sending to " + CameraOfUrl(requestUrl) + "\xe2\x80\xa6",
                  [this] { AbandonRun(); });
    } else {
        EndWait();
    }
}

void CommandWindow::BeginWait(const std::string& line, std::function<void()> stop)
{
    // If ShowWaitsIn was not called both ids are 0: there is no button to match and no line to
    // write, yet Esc, Alt+F4 and the close box still stop the wait.
    activeWait = {handle, closeButtonId != 0 ? Item(closeButtonId) : nullptr, std::move(stop)};
    if (waitLineId != 0) {
        SetItemText(waitLineId, line);
    }
}

void CommandWindow::EndWait()
{
    activeWait = {};
    if (waitLineId != 0) {
        SetItemText(waitLineId, {});
    }
}

std::optional<std::string> CommandWindow::ItemBytes(int id)
{
    const HWND item = Item(id);
    // One more than the length, for the terminator that GetWindowTextW counts in its limit; the
    // second resize cuts to the characters copied. An empty field gives an empty string, not
    // nothing.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    std::optional<std::string> bytes = Latin1FromWide(text);
    if (!bytes) {
        Tell(Warning, "This field holds a character that cannot be sent to a camera: only "
                      "characters of one byte (Latin-1) can.");
        SetFocus(item);
    }
    return bytes;
}

void CommandWindow::SetItemBytes(int id, const std::string& bytes)
{
    SetDlgItemTextW(handle, id, WideFromLatin1(bytes).c_str());
}

void CommandWindow::SetItemText(int id, const std::string& text)
{
    SetDlgItemTextW(handle, id, WideFromUtf8(text).c_str());
}

void CommandWindow::SetChecked(int id, bool checked)
{
    CheckDlgButton(handle, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void CommandWindow::LimitItem(int id, int maxBytes)
{
    // Characters count as bytes here, since ItemBytes takes only Latin-1. The limit binds what the
    // user enters, not what SetItemBytes writes.
    SendDlgItemMessageW(handle, id, EM_LIMITTEXT, static_cast<WPARAM>(maxBytes), 0);
}
