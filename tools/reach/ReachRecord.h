#pragma once

#include "ReachRequest.h"

#include <chrono>
#include <optional>
#include <string>

// What the helper added on a card for one camera address, so that remove takes away that and
// nothing else.
struct ReachRecord
{
    // The temporary address with its host route; none after pin alone.
    std::optional<Ipv4Address> address;
    // The MAC of the pinned neighbour entry.
    MacAddress neighbour{};
    // When what was added goes, in seconds of CLOCK_BOOTTIME, which counts on while the computer
    // sleeps.
    long long expires = 0;
};

// "address A.B.C.D\n" when there is one, then "neighbour xx:xx:xx:xx:xx:xx\n" and
// "expires SECONDS\n".
std::string RecordText(const ReachRecord& record);

// The record in `text`, or nothing when it is not in the form RecordText writes.
std::optional<ReachRecord> ParseRecord(const std::string& text);

// The records of one folder, one file per card and camera address.
class RecordFolder
{
public:
    explicit RecordFolder(std::string path);

    // Makes the folder (mode 0700) when it is missing; false with `error` set when it cannot, or
    // when it is not a folder that only its owner, this process's user, can change.
    bool Prepare(std::string& error) const;

    // The record for the camera address on the card; nothing when there is none. `error` is set
    // when one exists but cannot be read.
    std::optional<ReachRecord> Load(const std::string& card, const Ipv4Address& camera,
                                    std::string& error) const;
    // Replaces the record whole, so that a crash leaves the old one or the new one.
    bool Store(const std::string& card, const Ipv4Address& camera, const ReachRecord& record,
               std::string& error) const;
    bool Erase(const std::string& card, const Ipv4Address& camera, std::string& error) const;

    // Waits until no other run holds the card's lock, for at most `patience`, and takes it;
    // returns its descriptor for UnlockCard. -1 with `error` set when it cannot be taken; `busy`
    // tells whether another run held it all along.
    int LockCard(const std::string& card, std::chrono::seconds patience, bool& busy,
                 std::string& error) const;
    // Lets the lock go and removes its file, so that the folder holds records alone.
    void UnlockCard(const std::string& card, int lock) const;

private:
    std::string FileName(const std::string& card, const Ipv4Address& camera) const;
    std::string LockName(const std::string& card) const;

    std::string path;
};
