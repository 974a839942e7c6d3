#pragma once

#include <winsock2.h>

// The failure of the calling thread's last Winsock call, negated as the socket layer returns it.
inline int LastWinsockError()
{
    return -WSAGetLastError();
}
