#pragma once

#include <string>

// The loopback address 127.A.B.`host` of this test process alone (A and B come from its pid),
// so that tests running side by side do not meet on one address.
std::string ProcessLoopbackAddress(int host);
