#pragma once

#include "FailureCause.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

// What a settings window does for the logic behind it: each front-end implements it over its
// own message boxes, wait and request job, so that both show the same logic. Texts are UTF-8.
class WindowActions
{
public:
    enum Tone
    {
        Information, // a command worked
        Warning,     // a command failed, or a value was refused
    };

    virtual ~WindowActions() = default;

    // Sends one command through the window's request job and judges it by the outcome rule of
    // every sender: true only when the request ended in time and succeeded.
    virtual bool SendCommand(const std::string& url) = 0;
    // Why the last command failed.
    virtual FailureCause LastFailure() const = 0;
    // The body of the last command that succeeded.
    virtual std::string ResponseBody() const = 0;

    // OK and Cancel with the question icon, owned by the window; true for OK. An empty caption
    // is the application's name.
    virtual bool Ask(const std::string& text, const std::string& caption) = 0;
    // The OK button only, owned by the window, with the application's name as its caption.
    virtual void Tell(Tone tone, const std::string& text) = 0;
    // Waits as a command waits, with `line` said meanwhile, until `found` holds (asked every
    // `poll`) or `limit` has passed; closing the window stops the wait early. Returns whether
    // `found` held.
    virtual bool WaitUntil(const std::function<bool()>& found, std::chrono::milliseconds limit,
                           std::chrono::milliseconds poll, const std::string& line) = 0;
};

// `failure`, followed on a line of its own by the camera `url` went to and the cause, when the
// cause is known.
std::string FailureText(std::string_view failure, const std::string& url,
                        const FailureCause& cause);

// Tells how the command sent to `url` went: `success` with the information tone, or the
// failure text with the warning tone.
void TellOutcome(WindowActions& window, bool succeeded, std::string_view success,
                 std::string_view failure, const std::string& url);
