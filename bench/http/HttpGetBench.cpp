// Times the GET of a 2,000,000-byte declared body from a loopback server: our client beside
// the curl command line fetching the same URL in the same run. Prints the medians and ratio.

#include "HttpGetClient.h"
#include "ScriptedCredentialsPrompt.h"
#include "ScriptedHttpServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <sys/wait.h>
#include <vector>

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
    ScriptedCredentialsPrompt prompt;
    HttpGetClient client(prompt);
    std::string body;
    std::atomic<bool> armed{true};
    return client.Get(url, body, armed) == GetOk && body.size() == kBodyLength;
}

// The curl command line fetching the same URL; `transferMs` gets curl's own time for the
// transfer (time_total), without the start of its process.
bool FetchWithCurlCommand(const std::string& url, double& transferMs)
{
    const std::string command =
        "curl -s -f --http1.0 -o /dev/null -w '%{time_total}' '" + url + "'";
    FILE* output = ::popen(command.c_str(), "r");
    if (!output) {
        return false;
    }
    double seconds = -1;
    const bool read = std::fscanf(output, "%lf", &seconds) == 1;
    const int status = ::pclose(output);
    transferMs = seconds * 1000;
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main()
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return 1;
    }
    ScriptedHttpServer server({{DeclaredReply(std::string(kBodyLength, 'b'))}});
    const std::string url = server.Url("/GetDDNS.cgi");

    std::vector<double> ours;
    std::vector<double> command;
    std::vector<double> commandTransfer;
    // Interleaved, so that both see the same machine load.
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        if (!FetchWithOurClient(url)) {
            std::fprintf(stderr, "our client failed\n");
            return 1;
        }
        ours.push_back(Milliseconds(Clock::now() - start));
        start = Clock::now();
        double transferMs = 0;
        if (!FetchWithCurlCommand(url, transferMs)) {
            std::fprintf(stderr, "the curl command failed\n");
            return 1;
        }
        command.push_back(Milliseconds(Clock::now() - start));
        commandTransfer.push_back(transferMs);
    }
    const double oursMedian = Median(ours);
    const double commandMedian = Median(command);
    const double transferMedian = Median(commandTransfer);
    std::printf("GET of a %zu-byte declared body over loopback, median of %d rounds\n", kBodyLength,
                kRounds);
    std::printf("  HttpGetClient:      %8.2f ms\n", oursMedian);
    std::printf("  curl command line:  %8.2f ms (its own time_total: %.2f ms)\n", commandMedian,
                transferMedian);
    std::printf("  ratio to the command line:        %6.2f (goal: at most 1.10)\n",
                oursMedian / commandMedian);
    std::printf("  ratio to curl's own transfer time: %6.2f\n", oursMedian / transferMedian);
    curl_global_cleanup();
    return 0;
}
