#pragma once

// The one owner of probing: the receive thread and the finder window ask here for a probe.

// Broadcasts the 7-byte probe once. To the limited broadcast address it goes out on every card
// that is up, can broadcast and is not loopback, each copy by that card with that card's
// address as source, the list of cards read now; with no such card, or to any other
// destination, it is sent as the system routes it. A failed send is retried once after 1 ms;
// when that fails too, it prints "ERROR:  SOCKET transmit test fails %d" and the other cards
// are still tried. Returns the number of bytes sent, or the last failure's negative result.
// May run on several threads at once: each call uses its own socket.
int SendProbe();

// Whether a probe has a way out: to the limited broadcast address it needs a card that is up,
// can broadcast and is not loopback, the list of cards read now; any other destination is routed.
bool HasProbeCard();

// Probes now, and again 250 ms and 750 ms later, so that a probe or a reply lost on a busy
// segment is made good. A new start cancels the rounds still due from an earlier one.
void StartProbeRounds();
