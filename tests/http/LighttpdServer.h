#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

// A real lighttpd on a free loopback port, serving /basic/ behind Basic and /digest/ behind
// Digest authentication for one user, from files written into a temporary directory.
class LighttpdServer
{
public:
    static constexpr const char* kUser = "admin";
    static constexpr const char* kPassword = "pa55 word";
    static constexpr const char* kRealm = "ipcam";

    LighttpdServer();
    ~LighttpdServer();
    LighttpdServer(const LighttpdServer&) = delete;
    LighttpdServer& operator=(const LighttpdServer&) = delete;

    bool Running() const { return pid > 0; }
    const std::string& Failure() const { return failure; }
    std::string Url(const std::string& path) const;

private:
    bool Start();
    void Stop();

    std::filesystem::path directory;
    std::uint16_t port = 0;
    pid_t pid = -1;
    std::string failure;
};
