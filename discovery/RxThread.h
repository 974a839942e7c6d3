#pragma once

// Entry function of the receive thread: binds the reply socket, sends the first probe and
// receives for the life of the process. When the reply socket cannot be set up it prints
// "ERROR: SOCKET transmit test fails %d" and ends the process with a non-zero status.
[[noreturn]] void RxThread(void* context);

// Binds the reply socket, then starts the probe rounds, then stores every accepted reply; returns
// only when the socket cannot be set up, with the negative result of the failing call.
int ReceiveLoop(void* context);
