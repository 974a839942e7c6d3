#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// What the finder says when it reaches a camera from this computer: through a temporary address
// with a host route for a camera outside its card's subnet, or by a neighbour entry pinned to
// its MAC for one that shares its address ("pinned"). In UTF-8; the card, the helper's errors
// and addresses come in Latin-1.

// The title of the question.
extern const char* const kReachTitle;

// "198.51.100.0/24": the camera's subnet by the netmask it reported.
std::string SubnetText(const std::array<std::uint8_t, 4>& ip,
                       const std::array<std::uint8_t, 4>& netmask);

// What will be added, on which card and for how long, and whether an administrator password
// will be asked for; "Add it?".
std::string ReachQuestion(bool pinned, std::string_view ip, std::string_view mac,
                          std::string_view card, std::string_view subnet, bool asksPassword);

// The helper cannot run, or would refuse the camera.
std::string CannotReachText(std::string_view ip, std::string_view card, std::string_view why);
// The helper failed.
std::string ReachFailedText(std::string_view ip, std::string_view card, std::string_view error);
// What was added could not be renewed, or taken away.
std::string RenewFailedText(bool pinned, std::string_view ip, std::string_view card,
                            std::string_view error);
std::string RemoveFailedText(bool pinned, std::string_view ip, std::string_view card,
                             std::string_view error);

// The note of a reached camera's row, brief for its Notes column and in full; `address` is the
// temporary address.
struct ReachNoteText
{
    std::string brief;
    std::string full;
};
ReachNoteText ReachedNote(bool pinned, std::string_view address, std::string_view card);
