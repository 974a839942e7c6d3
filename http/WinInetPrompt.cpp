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
        if (InternetErrorDlg(GetDesktopWindow(), challenged.request, ERROR_SUCCESS, flags,
                             nullptr) != ERROR_INTERNET_FORCE_RETRY) {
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
