/*
 * Holds the finder's menus as constant tables, with the small decisions around them: which menu to
 * open, how a header click changes the sort and what a Copy command yields. The accessors return
 * spans over static arrays, so their results stay valid for the life of the program. Items are
 * identified by command, not by position, except that the shorter camera menu picks its items by
 * index.
 */
#include "FinderMenus.h"

#include "CameraRow.h"

#include <iterator>

const char* const kSortByText = "&Sort by";

namespace {

const FinderMenuItem kCameraItems[] = {
    {FinderCommand::OpenWebInterface, "&Open web interface"},
    {FinderCommand::CopyAddress, "Copy &address"},
    {FinderCommand::CopyWebAddress, "Copy &web address"},
    {FinderCommand::CopyMacAddress, "Copy &MAC address"},
    {FinderCommand::ReachCamera, "&Reach from this computer\u2026"},
    {FinderCommand::Separator, ""},
    {FinderCommand::NetworkSettings, "&Network settings\u2026"},
    {FinderCommand::AdvancedConfiguration, "Ad&vanced configuration\u2026"},
    {FinderCommand::DdnsSettings, "&DDNS settings\u2026"},
    {FinderCommand::Separator, ""},
    {FinderCommand::ExportList, "&Export list\u2026"},
};
// The same without the reach, where no camera can be reached from this computer.
const FinderMenuItem kCameraItemsWithoutReach[] = {
    kCameraItems[0], kCameraItems[1], kCameraItems[2], kCameraItems[3], kCameraItems[5],
    kCameraItems[6], kCameraItems[7], kCameraItems[8], kCameraItems[9], kCameraItems[10],
};
// Catches an item added to the full menu but not copied here. It compares only the counts, so
// after a reordering the skipped index 4 must still be ReachCamera.
static_assert(std::size(kCameraItemsWithoutReach) + 1 == std::size(kCameraItems));

// The SortBy label repeats the text of kSortByText, so new wording has to go in both.
const FinderMenuItem kListItems[] = {
    {FinderCommand::Refresh, "&Refresh"},
    {FinderCommand::ExportList, "&Export list\u2026"},
    {FinderCommand::SortBy, "&Sort by"},
    {FinderCommand::Separator, ""},
    {FinderCommand::About, "A&bout Ombrin finder"},
};

// The -1 equals SortState's default column, so the first choice is also the state before any
// sorting.
const SortChoice kSortChoices[] = {
    {-1, "&Order of answering"},  {kAddressColumn, "&Address"}, {kMacColumn, "&MAC address"},
    {kNetmaskColumn, "&Netmask"}, {kGatewayColumn, "&Gateway"}, {kCardColumn, "&Card"},
    {kNotesColumn, "No&tes"},
};

} // namespace

std::span<const FinderMenuItem> CameraMenuItems(bool canReach)
{
    if (canReach) {
        return kCameraItems;
    }
    return kCameraItemsWithoutReach;
}

std::span<const FinderMenuItem> ListMenuItems()
{
    return kListItems;
}

std::span<const SortChoice> SortChoices()
{
    return kSortChoices;
}

FinderMenu MenuToShow(bool cameraSelected)
{
    return cameraSelected ? FinderMenu::Camera : FinderMenu::List;
}

// Repeated clicks on column 2 give {2, false}, {2, true} and then {-1, false}. A click on another
// column starts ascending there, whatever the old direction was.
SortState SortAfterHeaderClick(SortState now, int clicked)
{
    if (now.column != clicked) {
        return {clicked, false};
    }
    if (!now.descending) {
        return {clicked, true};
    }
    return {-1, false};
}

std::string CopiedText(FinderCommand command, const std::string& rowText,
                       const std::string& baseUrl, const std::string& macText)
{
    switch (command) {
    case FinderCommand::CopyAddress:
        return rowText;
    case FinderCommand::CopyWebAddress:
        return baseUrl;
    case FinderCommand::CopyMacAddress:
        return macText;
    default:
        return {};
    }
}
