#pragma once

#include "CameraRow.h"

#include <cstddef>
#include <string>
#include <string_view>

// The finder window's own texts, in UTF-8. Device texts put into them (a card's name) come in
// Latin-1 and are converted.

// What the empty list says while the probe rounds run, once they are over with no answer, and
// when no card can probe.
extern const char* const kSearchingText;
extern const char* const kNoAnswerText;
extern const char* const kNoCardText;

// "unknown" when the card is not known; the card's Latin-1 name otherwise.
std::string CardText(const std::string& cardName);

// The sentences that say why a camera's web page may not open, `card` naming the card it
// answered on; empty for a camera with nothing to warn of.
std::string WarningOf(const CameraRow& row, std::string_view card);
// The same in a few words for the Notes column; the conflict, which is the worse, comes alone.
std::string BriefWarningOf(const CameraRow& row);

// A row's tip: its camera's MAC address, netmask, gateway, HTTP port and card (`card` as
// CardText gives it), then its note when it has one.
std::string RowTip(const CameraRow& row, std::string_view card, std::string_view note);

// What the list says when the filter keeps none of the cameras; a long filter is cut short.
std::string NoMatchText(std::string_view filter);

// The text drawn in the list: the waiting text while no camera has answered, the no-match text
// while the filter keeps none of them, and none while rows are shown.
std::string ListPlaceholderText(std::size_t cameras, std::size_t shown,
                                const std::string& waitingText, const std::string& noMatchText);

// "Ombrin finder", with the number of cameras once one is found, and how many of them the
// filter keeps while it is in use.
std::string FinderTitle(std::size_t cameras, std::size_t shown, bool filtered);

// The outcome of Export list, `path` as the user sees it.
std::string ExportSavedText(std::size_t cameras, std::string_view path);
std::string ExportFailedText(std::string_view path, std::string_view reason);

// When no browser opens the camera's web page.
std::string NoBrowserText(std::string_view webAddress);

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);
