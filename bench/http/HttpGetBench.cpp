// Times the GET of a 2,000,000-byte declared body from a loopback server: our client beside
// the curl command line fetching the same URL in the same run. Prints the medians and ratio.

#include "HttpGetClient.h"
#include "ScriptedPrompt.h"
#include "ScriptedServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 30;
constexpr std::size_t kBodyLength = 2000000;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

bool FetchWithOurClient(const std::string& url)
{
    ScriptedPrompt prompt;
    HttpGetClient client(prompt);
    std::string body;
    std::atomic<bool> armed{true};
    return client.Get(url, body, armed) == GetOk && body.size() == kBodyLength;
}

bool FetchWithCurlCommand(const std::string& url)
{
    const char* argv[] = {"curl", "-s", "-f", "--http1.0", "-o", "/dev/null", url.c_str(), nullptr};
    pid_t pid = -1;
    if (::posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main()
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return 1;
    ScriptedServer server({{DeclaredReply(std::string(kBodyLength, 'b'))}});
    const std::string url = server.Url("/GetDDNS.cgi");

    std::vector<double> ours;
    std::vector<double> command;
    // Interleaved, so that both see the same machine load.
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        if (!FetchWithOurClient(url)) {
            std::fprintf(stderr, "our client failed\n");
            return 1;
        }
        ours.push_back(Milliseconds(Clock::now() - start));
        start = Clock::now();
        if (!FetchWithCurlCommand(url)) {
            std::fprintf(stderr, "the curl command failed\n");
            return 1;
        }
        command.push_back(Milliseconds(Clock::now() - start));
    }
    const double oursMedian = Median(ours);
    const double commandMedian = Median(command);
    std::printf("GET of a %zu-byte declared body over loopback, median of %d rounds\n", kBodyLength,
                kRounds);
    std::printf("  HttpGetClient:      %8.2f ms\n", oursMedian);
    std::printf("  curl command line:  %8.2f ms\n", commandMedian);
    std::printf("  ratio (ours/curl):  %8.2f (goal: at most 1.10)\n", oursMedian / commandMedian);
    curl_global_cleanup();
    return 0;
}
