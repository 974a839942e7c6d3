/*
 * Spreads the pid over two octets: pid 1234 gives 127.235.4.host.
 */
#include "LoopbackAddress.h"

#include <unistd.h>

std::string ProcessLoopbackAddress(int host)
{
    const auto pid = static_cast<unsigned int>(getpid());
    return "127." + std::to_string(1 + pid % 250) + "." + std::to_string(pid / 250 % 256) + "." +
           std::to_string(host);
}
