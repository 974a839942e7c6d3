/*
 * Writes a small site, a user file and a configuration into a new temporary directory, then runs
 * lighttpd on them as a child process. The constructor retries the start on a new port a few
 * times, and the destructor ends the child before it removes the directory. Start and Stop share
 * `pid`, which is positive only while there is a child still to be reaped; `failure` keeps the
 * reason of the last failed attempt.
 */
#include "LighttpdServer.h"

#include "LoopbackTcpPort.h"

#include <QCryptographicHash>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// A port can be taken by another program between its release and lighttpd's bind, so one failed
// start is not final.
constexpr int kStartAttempts = 5;
constexpr auto kReadyLimit = std::chrono::seconds(10);
constexpr auto kStopLimit = std::chrono::seconds(5);
constexpr auto kRetryInterval = std::chrono::milliseconds(20);

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A port the kernel just handed out, free again for lighttpd to take.
std::uint16_t FreePort()
{
    // The temporary LoopbackTcpPort is destroyed at the end of this statement, after its number
    // has been read.
    return LoopbackTcpPort().Port();
}

bool Accepts(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // lighttpd is started to read it.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

LighttpdServer::LighttpdServer()
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/quarn-lighttpd-XXXXXX";
    if (!::mkdtemp(pattern)) {
        failure = "no temporary directory";
        return;
    }
    directory = pattern;
    std::filesystem::create_directories(directory / "www" / "basic");
    std::filesystem::create_directories(directory / "www" / "digest");
    Write(directory / "www" / "basic" / "status.cgi", "basic ok");
    Write(directory / "www" / "digest" / "status.cgi", "digest ok");
    // An htdigest line is user:realm:hash, the hash being the MD5 of user:realm:password in hex.
    // The realm is part of the hash, so the configuration has to name the same one.
    const std::string a1 = std::string(kUser) + ":" + kRealm + ":" + kPassword;
    Write(directory / "users.htdigest",
          std::string(kUser) + ":" + kRealm + ":" +
              QCryptographicHash::hash(QByteArray::fromStdString(a1), QCryptographicHash::Md5)
                  .toHex()
                  .toStdString() +
              "\n");
    // Stop ends a child that ran but never listened; after a failed spawn or an early exit `pid`
    // is already -1 and it does nothing.
    for (int attempt = 0; attempt < kStartAttempts && !Start(); ++attempt) {
        Stop();
    }
}

LighttpdServer::~LighttpdServer()
{
    Stop();
    // The overload that takes an error code keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ignored;
    if (!directory.empty()) {
        std::filesystem::remove_all(directory, ignored);
    }
}

std::string LighttpdServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

bool LighttpdServer::Start()
{
    port = FreePort();
    const std::string realm = kRealm;
    const std::filesystem::path config = directory / "lighttpd.conf";
    // Rewritten for each attempt, because the port changes. Both protected paths use the one user
    // file.
    Write(config, "server.document-root = \"" + (directory / "www").string() + "\"\n" +
                      "server.bind = \"127.0.0.1\"\n"
                      "server.port = " +
                      std::to_string(port) + "\n" + "server.errorlog = \"" +
                      (directory / "error.log").string() + "\"\n" +
                      "server.modules = (\"mod_auth\", \"mod_authn_file\")\n"
                      "mimetype.assign = (\"\" => \"text/plain\")\n"
                      "auth.backend = \"htdigest\"\n"
                      "auth.backend.htdigest.userfile = \"" +
                      (directory / "users.htdigest").string() + "\"\n" +
                      "auth.require = (\n"
                      "  \"/basic/\" => (\"method\" => \"basic\", \"realm\" => \"" +
                      realm + "\", \"require\" => \"valid-user\"),\n" +
                      "  \"/digest/\" => (\"method\" => \"digest\", \"realm\" => \"" + realm +
                      "\", \"require\" => \"valid-user\"))\n");

    // /usr/sbin is often not in an ordinary user's PATH, so it is tried first; a bare name makes
    // posix_spawnp search PATH.
    const std::string program =
        std::filesystem::exists("/usr/sbin/lighttpd") ? "/usr/sbin/lighttpd" : "lighttpd";
    const std::string configPath = config.string();
    // -D keeps lighttpd in the foreground, so `pid` is the server itself and not a parent that
    // exits after forking.
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-D"),
                          const_cast<char*>("-f"), const_cast<char*>(configPath.c_str()), nullptr};
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        pid = -1;
        failure = "lighttpd could not be started";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kReadyLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Accepts(port)) {
            return true;
        }
        int status = 0;
        // The child has ended and is now reaped. `pid` must be cleared, since the system may give
        // the number to another process that Stop would then signal.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            failure = "lighttpd exited at start (port " + std::to_string(port) + " taken?)";
            return false;
        }
        std::this_thread::sleep_for(kRetryInterval); // polling for readiness, bounded above
    }
    // `pid` stays set here, so that the constructor's call to Stop ends the child that is still
    // running.
    failure = "lighttpd did not listen in time";
    return false;
}

void LighttpdServer::Stop()
{
    // kill treats 0 and negative numbers as groups of processes, -1 as every process it may
    // signal, so they must not get past here.
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    int status = 0;
    // With WNOHANG, 0 means the child is still running; its own pid or an error ends the loop.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // SIGKILL cannot be caught or ignored, so the wait after it needs no time limit.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kRetryInterval); // polling for its end, bounded above
    }
    pid = -1;
}
