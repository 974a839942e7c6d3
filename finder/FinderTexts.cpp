/*
 * Builds the finder's sentences from counts, rows and names, keeping no state between calls.
 * Results are UTF-8: a card's name is converted once, by CardText, and the functions that take
 * `card`, `path` or `reason` insert it as it comes, so converting again would garble accented
 * letters. Two row flags, sharesAddress and outsideSubnet, select the warnings; the long form can
 * hold both and the brief form one.
 */
#include "FinderTexts.h"

#include "CameraText.h"

#include <cstdint>

const char* const kSearchingText = "Searching for cameras\u2026";
const char* const kNoAnswerText = "No camera answered. Check the cable, the network card and that "
                                  "the firewall lets UDP port 4000 through.";
const char* const kNoCardText = "No network card can broadcast, so no camera can be found. "
                                "Connect a cable or turn on a network card, then press Refresh.";

namespace {

// Message boxes' texts end in six spaces.
constexpr std::string_view kBoxEnd = "      ";

// Enough of a long filter to recognise it, in characters.
constexpr std::size_t kQuotedLength = 40;

bool IsContinuationByte(char c)
{
    // UTF-8 continuation bytes have 10 as their top two bits, so a byte that fails this test
    // starts a character.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string Latin1ToUtf8(std::string_view latin1)
{
    std::string text;
    text.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // Codes from 0x80 up need two bytes: 0xE9 becomes 0xC3, carrying its top two bits,
            // then 0xA9, carrying the low six.
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string CardText(const std::string& cardName)
{
    // An empty name shows as the same word CameraTable keeps in its folded names, so the filter
    // compares the word the user sees.
    return cardName.empty() ? std::string("unknown") : Latin1ToUtf8(cardName);
}

std::string WarningOf(const CameraRow& row, std::string_view card)
{
    std::string warnings;
    if (row.sharesAddress) {
        warnings = "Another camera reports the same address, so neither camera's web page or "
                   "settings can be reached reliably until one of them is moved; choose \"Reach "
                   "from this computer\u2026\" in a camera's menu to reach it by its MAC address "
                   "and give it its own address.";
    }
    // Both flags can be set at once, so this text is added after the first one, with a space
    // between, instead of replacing it.
    if (row.outsideSubnet) {
        if (!warnings.empty()) {
            warnings += ' ';
        }
        warnings += "This camera's address is outside this computer's networks on ";
        warnings += card;
        warnings += ", so its web page may not open until the camera or the card is given an "
                    "address in one subnet.";
    }
    return warnings;
}

std::string BriefWarningOf(const CameraRow& row)
{
    if (row.sharesAddress) {
        return "Shares its address with another camera";
    }
    if (row.outsideSubnet) {
        return "Outside this computer's subnet";
    }
    return {};
}

std::string RowTip(const CameraRow& row, std::string_view card, std::string_view note)
{
    std::string tip = "MAC address: " + MacText(row.mac) + "\nNetmask: " + DottedText(row.netmask) +
                      "\nGateway: " + DottedText(row.gateway) +
                      "\nHTTP port: " + std::to_string(row.httpPort) +
                      "\nCard: " + std::string(card);
    // Without this test a row that has no note would end in an empty line.
    if (!note.empty()) {
        tip += "\n" + std::string(note);
    }
    return tip;
}

std::string NoMatchText(std::string_view filter)
{
    std::size_t characters = 0;
    std::size_t cut = filter.size();
    for (std::size_t i = 0; i < filter.size(); ++i) {
        if (IsContinuationByte(filter[i])) {
            continue;
        }
        // The cut falls where the 40th character starts, leaving 39 characters and the ellipsis to
        // fill 40. Continuation bytes were skipped above, so a multi-byte character is not split.
        if (characters == kQuotedLength - 1) {
            cut = i;
        }
        ++characters;
    }
    std::string quoted(filter);
    // Exactly 40 characters are quoted whole, although cut was set; 41 become 39 and the ellipsis.
    if (characters > kQuotedLength) {
        quoted = std::string(filter.substr(0, cut)) + "\u2026";
    }
    return "No camera matches \"" + quoted +
           "\".\nEscape in the filter box, or its clear button, shows every camera again.";
}

std::string ListPlaceholderText(std::size_t cameras, std::size_t shown,
                                const std::string& waitingText, const std::string& noMatchText)
{
    // Tested first: with no cameras `shown` is 0 as well, and the no-match text would wrongly
    // blame the filter.
    if (cameras == 0) {
        return waitingText;
    }
    return shown == 0 ? noMatchText : std::string();
}

std::string FinderTitle(std::size_t cameras, std::size_t shown, bool filtered)
{
    std::string title = "Ombrin finder";
    const std::string counted =
        cameras == 1 ? std::string("1 camera") : std::to_string(cameras) + " cameras";
    // A filter in use shows the count even at zero, as in "0 of 12 cameras"; without one, an empty
    // list leaves the bare title.
    if (filtered) {
        title += " \u2014 " + std::to_string(shown) + " of " + counted;
    } else if (cameras > 0) {
        title += " \u2014 " + counted;
    }
    return title;
}

std::string ExportSavedText(std::size_t cameras, std::string_view path)
{
    const std::string counted =
        cameras == 1 ? std::string("1 camera") : std::to_string(cameras) + " cameras";
    return "The list of " + counted + " was saved to " + std::string(path) + "." +
           std::string(kBoxEnd);
}

std::string ExportFailedText(std::string_view path, std::string_view reason)
{
    // The reason goes in unchanged, so the caller supplies it in UTF-8 with any full stop it
    // needs.
    return "The list could not be saved to " + std::string(path) + ": " + std::string(reason) +
           std::string(kBoxEnd);
}

std::string NoBrowserText(std::string_view webAddress)
{
    return "No web browser could open the camera's web page. Its web address is:\n" +
           std::string(webAddress);
}
