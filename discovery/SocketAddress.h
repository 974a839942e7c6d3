#pragma once

#include <cstdint>
#include <netinet/in.h>
#include <string>

// Fills `address` with a dotted IPv4 address and a port; false when the text is not one.
bool MakeSocketAddress(const std::string& dotted, std::uint16_t port, sockaddr_in& address);
