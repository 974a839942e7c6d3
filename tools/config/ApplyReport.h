#pragma once

#include "SiteApply.h"

#include <string>
#include <vector>

// "moved", "set", "sent, not seen at the new address", "failed: MESSAGE" or "not found"; with
// --dry-run "not sent (dry run)" for a camera found.
std::string OutcomeText(const RowResult& result);

// One line per row in file order: MAC, old address, new address, outcome; with --dry-run
// each request follows its row's line, indented.
std::string ReportLines(const std::vector<RowResult>& results);

// The same as a JSON array of objects with line, mac, oldAddress, newAddress (null where not
// known), result, and with --dry-run requests.
std::string ReportJson(const std::vector<RowResult>& results, bool dryRun);

// 0 when every row succeeded (or, with --dry-run, every camera was found), else 1.
int ReportExitStatus(const std::vector<RowResult>& results);
