#pragma once

// ombrin-reach's exit codes: each refusal has its own, so that a caller can say what was wrong
// without reading the message.
enum class ReachExit : int
{
    Done = 0,
    // The system could not be read or refused a change; nothing of the change is left.
    Failed = 1,
    Usage = 2,
    BadCard = 3,
    BadCameraAddress = 4,
    BadNetmask = 5,
    BadMac = 6,
    NoFreeAddress = 7,
    // Not run with CAP_NET_ADMIN, or the records folder is not the administrator's alone.
    NotPermitted = 8,
    // A route or neighbour entry that the helper did not add stands where it would add its own.
    Occupied = 9,
    // renew found no address of an earlier add on the card: it lapsed, or was never added.
    NothingToRenew = 10,
};
