/*
 * Turns dotted IPv4 text and a host-order port into the sockaddr_in that socket calls take.
 */
#include "SocketAddress.h"

#include <arpa/inet.h>

bool MakeSocketAddress(const std::string& dotted, std::uint16_t port, sockaddr_in& address)
{
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    return inet_pton(AF_INET, dotted.c_str(), &address.sin_addr) == 1;
}
