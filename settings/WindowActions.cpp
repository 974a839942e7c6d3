/*
 * Words the outcome of a command for the settings windows, adding the cause to a failure.
 */
#include "WindowActions.h"

#include "FailureSentence.h"

std::string FailureText(std::string_view failure, const std::string& url, const FailureCause& cause)
{
    const std::string sentence = FailureSentence(url, cause);
    std::string text(failure);
    // Without a known cause the message must not end in a stray line break.
    if (!sentence.empty()) {
        text += '\n' + sentence;
    }
    return text;
}

void TellOutcome(WindowActions& window, bool succeeded, std::string_view success,
                 std::string_view failure, const std::string& url)
{
    if (succeeded) {
        window.Tell(WindowActions::Information, std::string(success));
    } else {
        // The cause is asked for only on this branch, as it describes a failed command.
        window.Tell(WindowActions::Warning, FailureText(failure, url, window.LastFailure()));
    }
}
