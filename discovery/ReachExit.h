#pragma once

// ombrin-reach's exit codes: each refusal has its own, so that a caller can say what was wrong
// without reading the message.
enum class ReachExit : int
{
    Done = 0,
    // The system could not be read or refused a change; nothing of the change is left.
    Failed = 1,
    Usage = 2,
    // Missing, down, loopback or not Ethernet.
    BadCard = 3,
    // Not an address, not unicast, or the network or broadcast address of the camera's subnet.
    BadCameraAddress = 4,
    BadNetmask = 5,
    BadMac = 6,
    NoFreeAddress = 7,
    // Not run with CAP_NET_ADMIN, or the records folder is not the administrator's alone.
    NotPermitted = 8,
    // A route or neighbour entry that the helper did not add stands where it would add its own.
    Occupied = 9,
    // renew found no address of an earlier add on the card: it lapsed, was never added, or what
    // stands at that address now is not the helper's.
    NothingToRenew = 10,
    // The card has no carrier, so no ARP probe can tell a free address from a taken one.
    NoCarrier = 11,
    // Outside private use, shared, link-local, documentation and benchmark addresses.
    NotPrivate = 12,
    // The computer reaches the address by a route other than the default route already.
    Routed = 13,
    // The gateway or next hop of one of the computer's routes.
    Gateway = 14,
    // One of the computer's own addresses.
    OwnAddress = 15,
    // The network or broadcast address of one of the computer's subnets.
    SubnetEdge = 16,
    // The MAC of one of the computer's own cards.
    OwnMac = 17,
    // For pin: the address lies in no subnet of the card.
    OutsideCard = 18,
    // Another run of the helper for the card did not end in time.
    Busy = 19,
};
