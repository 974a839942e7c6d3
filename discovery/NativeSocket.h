#pragma once

#include <cstdint>

// The system's handle of a socket: a file descriptor, or a Winsock SOCKET, which is wider.
#ifdef _WIN32
using NativeSocket = std::uintptr_t;
inline constexpr NativeSocket kNoSocket = ~NativeSocket{0};
#else
using NativeSocket = int;
inline constexpr NativeSocket kNoSocket = -1;
#endif
