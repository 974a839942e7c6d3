#pragma once

// Checks that the system offers IPv4 UDP sockets, which the finder cannot work without.
bool StartSocketsLayer();
