#pragma once

#include "CameraExport.h"
#include "SiteFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

enum class PlanAction
{
    // No camera answered with the row's MAC.
    NotFound,
    // The row would harm its camera or another one: nothing is sent to it.
    Refused,
    // The camera already has what the row asks for.
    Unchanged,
    Send,
};

// How the computer reaches a camera to send it a row.
enum class ReachWay
{
    Direct,
    // The camera answered from outside its card's subnet: a temporary address inside the
    // camera's subnet on that card, with a host route and a neighbour entry pinned to its MAC.
    Address,
    // The camera shares its address inside the card's subnet: a neighbour entry pinned to its
    // MAC, so that the requests reach that camera alone.
    Pin,
};

// What one row of a site file does to its camera, worked out before anything is sent.
struct RowPlan
{
    PlanAction action = PlanAction::NotFound;
    // For Refused: why, naming the field or the other rows.
    std::string reason;
    // The camera as the probe found it.
    std::optional<ListedCamera> camera;
    // What is sent: SetIP with these values, and the row's DDNS cells over GetDDNS's.
    bool setIp = false;
    bool ddns = false;
    bool dhcp = false;
    Ipv4 ip{};
    Ipv4 netmask{};
    Ipv4 gateway{};
    // The camera leaves its address: for a fixed one that differs, or to take one by DHCP.
    bool moves = false;
    // SetIP carries an empty name, or a fixed address for want of a dhcp cell: the device
    // cannot be asked for its name or whether it uses DHCP.
    bool emptiesName = false;
    bool fixesAddress = false;
    // Rows are sent step by step, each step once the moves of the one before are seen done.
    int step = 0;
    // The row (index in the file's rows) whose camera holds this row's new address now, and
    // must be seen elsewhere first.
    std::optional<std::size_t> after;
    // For Send: Address and Pin are set up just before the row is sent and taken away once
    // it is checked, one camera at a time.
    ReachWay reach = ReachWay::Direct;
};

// One plan per row, in the file's order, and how many steps the sending takes.
struct SitePlan
{
    std::vector<RowPlan> rows;
    int steps = 0;
};

// Works out what each row changes against the cameras a whole probe window found: sends nothing
// a camera already has; refuses addresses that cannot work, values of columns no command
// changes, and moves onto an address a staying camera holds; orders the moves among the rows so
// that no camera is sent onto an address before its holder has left it, and refuses the rows
// of a cycle. A camera that answered from outside its card's subnet, or that shares its address
// with another, is reached when `reach` allows it, and refused otherwise.
SitePlan PlanSite(const std::vector<SiteRow>& rows, const std::vector<ListedCamera>& cameras,
                  bool reach);
