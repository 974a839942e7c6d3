#pragma once

#include <cstddef>
#include <cstdint>

// Sends `length` bytes as one UDP datagram to the probe destination on the discovery port, from
// a new unbound socket with broadcasting enabled. A failed send is retried once after 1 ms.
// Returns the number of bytes sent, or a negative errno when the socket cannot be opened,
// broadcasting cannot be enabled, or both sends fail.
int BroadcastDatagram(const std::uint8_t* bytes, std::size_t length);
