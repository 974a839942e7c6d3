#pragma once

#include "NativeSocket.h"

#include <cstddef>
#include <string>

// The few socket calls of the scripted HTTP server, one file per system.

// Two ends the server's thread watches to learn that it must stop: Raise makes `ends[0]`
// readable. False when they cannot be made.
bool OpenStopSignal(NativeSocket (&ends)[2]);
void RaiseStopSignal(const NativeSocket (&ends)[2]);
void CloseStopSignal(const NativeSocket (&ends)[2]);

// Waits up to `timeoutMs` (-1: without limit) for either socket to be readable. Returns which
// are: bit 0 for `first`, bit 1 for `second`; 0 on time-out; -1 when the wait failed.
int WaitReadable(NativeSocket first, NativeSocket second, int timeoutMs);

NativeSocket AcceptConnection(NativeSocket listener);
void CloseConnection(NativeSocket connection);

// What a read without waiting gave.
constexpr long kNothingYet = -2;
// The bytes read (up to `size`), 0 when the peer closed, kNothingYet when none wait, -1 on a
// failure.
long ReceiveWaiting(NativeSocket connection, char* buffer, std::size_t size);
// Sends all of `bytes`; stops at the first failure. Returns whether all went.
bool SendAll(NativeSocket connection, const std::string& bytes);
void ShutdownSending(NativeSocket connection);
// Bytes sent that the peer has not acknowledged yet; 0 also when the system does not tell.
int UnacknowledgedBytes(NativeSocket connection);
// Makes closing the connection break it off (RST) instead of ending it in order.
void ResetOnClose(NativeSocket connection);
