#pragma once

#include "SiteApply.h"

#include <string>
#include <vector>

// "moved", "set", "unchanged", "sent, not seen at the new address", "sent; new address not
// known yet", "failed: MESSAGE", "refused (line L): REASON", "not found" or, after a SIGINT or
// SIGTERM, "not sent (interrupted)"; with --dry-run "not sent (dry run)" for a camera that would
// be sent something.
std::string OutcomeText(const RowResult& result);

// One line per row in file order: MAC, old address, new address, outcome, and the cause of a
// failure or else each note after "; "; with --dry-run each request follows its row's line,
// indented.
std::string ReportLines(const std::vector<RowResult>& results);

// The same as a JSON array of objects with line, mac, oldAddress, newAddress (null where not
// known), dhcp, result, cause (null where not known), notes, and with --dry-run requests.
std::string ReportJson(const std::vector<RowResult>& results, bool dryRun);

// 0 when every row succeeded or was unchanged (with --dry-run: nothing was refused and every
// camera was found), else 1.
int ReportExitStatus(const std::vector<RowResult>& results);
