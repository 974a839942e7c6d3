#pragma once

#include <cstdint>
#include <string>

struct Credentials;

// The user name and password that a camera (address and port) accepted, kept in memory for as
// long as the process runs, so that the user is asked once per camera. Never written anywhere;
// wiped from memory when forgotten. Any thread may call these.

// Copies the camera's credentials into `into`; false when none are kept.
bool FindCameraCredentials(const std::string& host, std::uint32_t port, Credentials& into);
void KeepCameraCredentials(const std::string& host, std::uint32_t port,
                           const Credentials& credentials);
void ForgetCameraCredentials(const std::string& host, std::uint32_t port);
// Forgets the credentials of every camera, as when its row goes on Refresh or the finder ends.
void ForgetAllCameraCredentials();
