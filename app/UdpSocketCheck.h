#pragma once

// Whether the system can open an IPv4 UDP socket, which the finder cannot work without.
bool CanOpenUdpSocket();
