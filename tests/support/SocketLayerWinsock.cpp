/*
 * Opens, closes and waits on IPv4 sockets, pairing one WSAStartup with one WSACleanup per socket,
 * since Winsock counts them.
 */
#include "SocketLayer.h"

NativeSocket OpenSocket(int type)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return kNoSocket;
    }
    const SOCKET opened = socket(AF_INET, type, 0);
    if (opened == INVALID_SOCKET) {
        WSACleanup();
        return kNoSocket;
    }
    return opened;
}

void CloseSocket(NativeSocket socket)
{
    closesocket(socket);
    WSACleanup();
}

bool ReadableWithin(NativeSocket socket, int timeoutMs)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    // 1500 ms becomes 1 s and 500000 microseconds.
    timeval wait{timeoutMs / 1000, timeoutMs % 1000 * 1000};
    return select(0, &readable, nullptr, nullptr, &wait) == 1;
}
