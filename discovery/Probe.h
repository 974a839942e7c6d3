#pragma once

// The one owner of probing: the receive thread and the finder window ask here for a probe.

// Broadcasts the 7-byte probe. A failed send is retried once after 1 ms; when that fails too,
// prints "ERROR:  SOCKET transmit test fails %d". Returns the send's result (negative on
// failure). May run on several threads at once: each call uses its own socket.
int SendProbe();
