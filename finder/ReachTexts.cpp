/*
 * Words everything said around reaching a camera: the question, the failures and the note on its
 * row. Addresses, card names and errors are converted to UTF-8 in here, so callers pass them
 * unconverted. `pinned` selects between the two ways: a neighbour entry alone, or a temporary
 * address and a route with the same neighbour entry. It has to match the way the camera was
 * reached, or a later message would name the wrong thing.
 */
#include "ReachTexts.h"

#include "CameraText.h"
#include "FinderTexts.h"

#include <bit>

const char* const kReachTitle = "Reach from this computer";

namespace {

// Message boxes' texts end in six spaces.
constexpr std::string_view kReachBoxEnd = "      ";

std::string Text(std::string_view latin1)
{
    return Latin1ToUtf8(latin1);
}

} // namespace

std::string SubnetText(const std::array<std::uint8_t, 4>& ip,
                       const std::array<std::uint8_t, 4>& netmask)
{
    std::array<std::uint8_t, 4> network{};
    int prefix = 0;
    for (std::size_t k = 0; k < network.size(); ++k) {
        network[k] = ip[k] & netmask[k];
        prefix += std::popcount(netmask[k]);
    }
    return DottedText(network) + "/" + std::to_string(prefix);
}

std::string ReachQuestion(bool pinned, std::string_view ip, std::string_view mac,
                          std::string_view card, std::string_view subnet, bool asksPassword)
{
    // Both branches below use this line, so it has no closing punctuation: the pinned text goes on
    // with a comma, the other ends it with a full stop.
    const std::string pin = "- a neighbour entry that sends what goes to " + Text(ip) +
                            " to the camera with MAC address " + Text(mac) + " alone";
    // Carries its own line break, as both branches do, so "Add it?" starts a new line with or
    // without it.
    const std::string password =
        asksPassword ? "pkexec will ask for an administrator password to add it.\n" : "";
    std::string question = "To reach camera " + Text(ip) + " (" + Text(mac) +
                           ") from this computer, this adds on card " + Text(card) + ":\n";
    if (pinned) {
        question += pin + ", so that no other camera at " + Text(ip) +
                    " gets its commands.\nIt lasts 10 minutes, renewed while the finder reaches "
                    "the camera, and is removed at Refresh, once the camera has another "
                    "address, or when the finder ends.\n";
    } else {
        // Only this branch reads `subnet`; a pinned question does not depend on it.
        question += "- a temporary address in " + Text(subnet) +
                    ", the highest free one, for this computer alone;\n- a route to " + Text(ip) +
                    " alone, through that address;\n" + pin +
                    ".\nThey last 10 minutes, renewed while the finder reaches the camera, and "
                    "are removed at Refresh, once the camera is in the card's subnet, or when the "
                    "finder ends.\n";
    }
    return question + password + "Add it?" + std::string(kReachBoxEnd);
}

std::string CannotReachText(std::string_view ip, std::string_view card, std::string_view why)
{
    return "The camera at " + Text(ip) + " cannot be reached from " + Text(card) + ": " +
           Text(why) + std::string(kReachBoxEnd);
}

std::string ReachFailedText(std::string_view ip, std::string_view card, std::string_view error)
{
    return "The camera at " + Text(ip) + " could not be reached from " + Text(card) + ": " +
           Text(error) + std::string(kReachBoxEnd);
}

std::string RenewFailedText(bool pinned, std::string_view ip, std::string_view card,
                            std::string_view error)
{
    // The choice needs its parentheses, because + binds tighter than ?: and would otherwise take
    // the joined text as the condition.
    return "The camera at " + Text(ip) + " is no longer reached from " + Text(card) + ": its " +
           (pinned ? "neighbour entry" : "temporary address") +
           " could not be renewed: " + Text(error) + std::string(kReachBoxEnd);
}

std::string RemoveFailedText(bool pinned, std::string_view ip, std::string_view card,
                             std::string_view error)
{
    // Made a std::string first, because the chosen literal is a plain pointer and + cannot join it
    // to the literal that follows.
    return std::string(pinned ? "The neighbour entry that reaches"
                              : "The temporary address that reaches") +
           " the camera at " + Text(ip) + " on " + Text(card) +
           " could not be removed (ombrin-reach takes it away 10 minutes after its last "
           "renewal): " +
           Text(error) + std::string(kReachBoxEnd);
}

ReachNoteText ReachedNote(bool pinned, std::string_view address, std::string_view card)
{
    // A pinned camera has no temporary address, so `address` is not read here.
    if (pinned) {
        return {"Reached by its MAC address",
                "Reached from this computer by its MAC address, through a neighbour entry on " +
                    Text(card) + "."};
    }
    // The braces fill ReachNoteText in its order: the brief note, then the full sentence, which
    // also names the card.
    return {"Reached through " + Text(address), "Reached from this computer through the "
                                                "temporary address " +
                                                    Text(address) + " on " + Text(card) + "."};
}
