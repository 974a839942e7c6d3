#pragma once

#include <span>
#include <string>

// What the finder's menus offer. On a camera row (right click, or the Menu key or Shift+F10 on
// the selected row) the camera menu offers what can be done with that camera; on empty space,
// or with no camera selected, the list menu offers Refresh, Export list, sorting and About.
enum class FinderCommand
{
    OpenWebInterface,
    CopyAddress,
    CopyWebAddress,
    CopyMacAddress,
    ReachCamera,
    NetworkSettings,
    AdvancedConfiguration,
    DdnsSettings,
    ExportList,
    Refresh,
    SortBy,
    About,
    // A line between groups.
    Separator,
};

// One menu item; `text` in UTF-8, its mnemonic marked by '&'.
struct FinderMenuItem
{
    FinderCommand command;
    const char* text;
};

// The camera menu, top to bottom. "Reach from this computer…" is there only where `canReach`:
// the system can reach a camera outside its card's subnet.
std::span<const FinderMenuItem> CameraMenuItems(bool canReach);
// The list menu; SortBy stands for the submenu of SortChoices.
std::span<const FinderMenuItem> ListMenuItems();

// A way of sorting the Sort by menu offers: by a column, or -1 for the order of answering.
struct SortChoice
{
    int column;
    const char* text;
};
std::span<const SortChoice> SortChoices();
// The submenu's own title.
extern const char* const kSortByText;

// The menu a popup shows: the camera menu when a camera is selected.
enum class FinderMenu
{
    Camera,
    List,
};
FinderMenu MenuToShow(bool cameraSelected);

// The next sort when a column's header is clicked while the rows are sorted by `column` in the
// given direction (-1: order of answering): ascending, then descending, then the order of
// answering again.
struct SortState
{
    int column = -1;
    bool descending = false;

    friend bool operator==(const SortState&, const SortState&) = default;
};
SortState SortAfterHeaderClick(SortState now, int clicked);

// What the Copy commands put on the clipboard, from the camera's row text, web address and MAC
// address; empty for any other command.
std::string CopiedText(FinderCommand command, const std::string& rowText,
                       const std::string& baseUrl, const std::string& macText);
