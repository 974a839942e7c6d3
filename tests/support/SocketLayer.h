#pragma once

#include "NativeSocket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

// What the test sockets call differently on each system, one file per system; the rest of the
// socket calls are the same on both.

#ifdef _WIN32
using SocketLength = int;
#else
using SocketLength = socklen_t;
#endif

// An IPv4 socket of `type` (SOCK_DGRAM or SOCK_STREAM), with the system's socket library
// started for it; kNoSocket when there is none.
NativeSocket OpenSocket(int type);
// Closes a socket from OpenSocket, and the library's start with it.
void CloseSocket(NativeSocket socket);
// Whether something can be read within `timeoutMs`.
bool ReadableWithin(NativeSocket socket, int timeoutMs);
