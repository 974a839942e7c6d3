/*
 * Finds out by opening a datagram socket and closing it at once, unbound.
 */
#include "UdpSocketCheck.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

bool CanOpenUdpSocket()
{
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) {
        return false;
    }
    close(probe);
    return true;
}
