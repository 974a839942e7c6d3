#pragma once

#include "RequestJob.h"
#include "WindowActions.h"

#include <functional>
#include <optional>
#include <string>
#include <windows.h>

class CredentialsPrompt;

// A window from a dialog template that sends commands to a camera through a request job of
// its own, and through which the logic behind the window acts. While a command waits, the
// program's windows keep painting and take no input except what stops the wait, as the
// watchdog does: Esc, Alt+F4, the close box and the window's close button. A window that sends
// without a template of its own (the finder's panel) waits over the window it is given.
class CommandWindow : public RequestJob, public WindowActions
{
public:
    CommandWindow(int requestBlockSize, CredentialsPrompt& credentialsPrompt);
    ~CommandWindow() override;

    // Shows the window of template `templateId` modally over `owner`; returns how it ended.
    INT_PTR RunModal(int templateId, HWND owner);
    // Sends, asks and tells over `window`, which is not this object's own.
    void ActOver(HWND window) { handle = window; }
    HWND Handle() const { return handle; }

    bool SendCommand(const std::string& url) override;
    FailureCause LastFailure() const override { return lastFailure; }
    std::string ResponseBody() const override { return responseBody; }
    bool Ask(const std::string& text, const std::string& caption) override;
    void Tell(Tone tone, const std::string& text) override;
    bool WaitUntil(const std::function<bool()>& found, std::chrono::milliseconds limit,
                   std::chrono::milliseconds poll, const std::string& line) override;

protected:
    // WM_INITDIALOG: the controls exist.
    virtual void OnInit() = 0;
    // WM_COMMAND from control `id`; Cancel, Esc and the close box end the window by default.
    virtual void OnCommand(int id, int code);
    // Ends the window with `result`.
    void End(INT_PTR result);

    // While a command waits, `lineId` says what for; `closeId` stops the wait.
    void ShowWaitsIn(int lineId, int closeId);

    HWND Item(int id) const { return GetDlgItem(handle, id); }
    // Device and user texts, byte for byte. Nothing when the text has a character that no
    // byte can hold: the user is told, and the focus is put in the field.
    std::optional<std::string> ItemBytes(int id);
    void SetItemBytes(int id, const std::string& bytes);
    // The program's own texts (UTF-8).
    void SetItemText(int id, const std::string& text);
    bool IsChecked(int id) const { return IsDlgButtonChecked(handle, id) == BST_CHECKED; }
    void SetChecked(int id, bool checked);
    void LimitItem(int id, int maxBytes);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void WaitChanged(bool waiting) override;
    void BeginWait(const std::string& line, std::function<void()> stop);
    void EndWait();

    HWND handle = nullptr;
    int waitLineId = 0;
    int closeButtonId = 0;
};
