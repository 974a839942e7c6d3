/*
 * Talks to a server under test in two ways: through libcurl for well-formed GET requests with
 * optional credentials, and through a bare TCP socket for bytes that libcurl would not send. Both
 * report failure through an empty or default result instead of an exception, and both draw their
 * time limit from the same constant.
 */
#include "HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr long kClientTimeoutMs = 5000;

// libcurl may call this several times for one body, so it appends. Returning anything but the full
// byte count would make libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

} // namespace

ClientReply CurlGet(const std::string& url, ClientAuth auth, const std::string& user,
                    const std::string& password)
{
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   &curl_easy_cleanup);
    ClientReply reply;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its time-outs, which matters because tests also call it
    // while other threads run.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kClientTimeoutMs);
    curl_easy_setopt(curl.get(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    // The star matches every host, so a proxy set in the environment cannot take over requests to
    // loopback addresses.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
    if (auth != ClientAuth::None) {
        // Only one scheme is allowed, so libcurl cannot fall back to another one the server
        // offers.
        curl_easy_setopt(curl.get(), CURLOPT_HTTPAUTH,
                         auth == ClientAuth::Basic ? CURLAUTH_BASIC : CURLAUTH_DIGEST);
        curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.c_str());
    }
    if (curl_easy_perform(curl.get()) == CURLE_OK) {
        reply.connected = true;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    }
    return reply;
}

std::string RawExchange(const std::string& ip, unsigned short port, const std::string& bytes)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // 5000 / 1000 gives 5 seconds. The limit holds for each socket call, not for the whole
    // exchange.
    timeval timeout{kClientTimeoutMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
    std::string reply;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // With MSG_NOSIGNAL a peer that has already closed causes an error here instead of a
        // SIGPIPE that would end the test process.
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char block[4096];
        // Zero means the server closed and a negative size an error or time-out. Either ends the
        // loop, and what arrived until then is returned.
        for (ssize_t size; (size = recv(fd, block, sizeof block, 0)) > 0;) {
            reply.append(block, static_cast<std::size_t>(size));
        }
    }
    close(fd);
    return reply;
}

int RawStatus(const std::string& reply)
{
    // HTTP/1.1: the server library's own refusals of requests it cannot parse.
    if (!(reply.starts_with("HTTP/1.0 ") || reply.starts_with("HTTP/1.1 ")) || reply.size() < 12) {
        return 0;
    }
    // The prefix with its blank is 9 characters long, so the code sits at positions 9 to 11:
    // "HTTP/1.0 404 ..." gives 404.
    return std::stoi(reply.substr(9, 3));
}
