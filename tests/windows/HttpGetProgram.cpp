// Fetches one URL with HttpGetClient and prints "result R prompts P" and then the body, or the
// sentence that tells the failure, so that a shell test can drive the system's HTTP transfer
// against a real device.
//
//   http_get_program URL [USER PASSWORD]
//
// Every credentials prompt is answered with USER and PASSWORD, or cancelled without them.

#include "CredentialsPrompt.h"
#include "FailureSentence.h"
#include "GetResult.h"
#include "HttpGetClient.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

class GivenCredentials : public CredentialsPrompt
{
public:
    explicit GivenCredentials(std::optional<Credentials> given_) : given(std::move(given_)) {}

    std::optional<Credentials> Ask(const std::string&, const std::string&, bool) override
    {
        ++asked;
        return given;
    }

    int asked = 0;

private:
    const std::optional<Credentials> given;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fputs("usage: http_get_program URL [USER PASSWORD]\n", stderr);
        return 2;
    }
    GivenCredentials prompt(argc == 4 ? std::optional<Credentials>({argv[2], argv[3]})
                                      : std::nullopt);
    HttpGetClient client(prompt);
    std::atomic<bool> watchdogArmed{true};
    std::string body;
    const int result = client.Get(argv[1], body, watchdogArmed);
    // The body goes out byte for byte, without line ends made CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    std::printf("result %d prompts %d\n", result, prompt.asked);
    if (result == GetOk) {
        std::fwrite(body.data(), 1, body.size(), stdout);
    } else {
        std::printf("%s\n", FailureSentence(argv[1], client.LastFailure()).c_str());
    }
    return 0;
}
