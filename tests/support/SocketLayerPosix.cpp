/*
 * Opens, closes and polls IPv4 sockets with POSIX calls; there is no socket library to start or
 * stop here.
 */
#include "SocketLayer.h"

#include <poll.h>
#include <unistd.h>

NativeSocket OpenSocket(int type)
{
    const NativeSocket opened = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    return opened < 0 ? kNoSocket : opened;
}

void CloseSocket(NativeSocket socket)
{
    close(socket);
}

bool ReadableWithin(NativeSocket socket, int timeoutMs)
{
    pollfd waiting{socket, POLLIN, 0};
    return poll(&waiting, 1, timeoutMs) == 1;
}
