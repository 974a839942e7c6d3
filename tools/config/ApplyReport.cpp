/*
 * Renders the results of an apply run as text lines or as JSON, and reduces them to an exit
 * status. Both reports take their wording from OutcomeText, so a change there shows in each. The
 * functions only read the rows and keep their order.
 */
#include "ApplyReport.h"

#include "CameraText.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// A known address wins over dhcp; "dhcp" stands in only while the address is missing. The old
// address is passed with dhcp false, so a missing one shows as "-".
std::string AddressText(const std::optional<Ipv4>& address, bool dhcp)
{
    return address ? DottedText(*address) : dhcp ? "dhcp" : "-";
}

Json AddressJson(const std::optional<Ipv4>& address)
{
    return address ? Json(DottedText(*address)) : Json();
}

} // namespace

std::string OutcomeText(const RowResult& result)
{
    switch (result.outcome) {
    case RowOutcome::Moved:
        return "moved";
    case RowOutcome::Set:
        return "set";
    case RowOutcome::Unchanged:
        return "unchanged";
    case RowOutcome::NotSeen:
        return "sent, not seen at the new address";
    case RowOutcome::AddressNotKnown:
        return "sent; new address not known yet";
    case RowOutcome::Failed:
        return "failed: " + result.message;
    case RowOutcome::Refused:
        return "refused (line " + std::to_string(result.line) + "): " + result.message;
    case RowOutcome::NotSent:
        return "not sent (dry run)";
    case RowOutcome::Interrupted:
        return "not sent (interrupted)";
    case RowOutcome::NotFound:
        // Leaves the switch for the return below, which also gives every path a value.
        break;
    }
    return "not found";
}

std::string ReportLines(const std::vector<RowResult>& results)
{
    std::string text;
    for (const RowResult& r : results) {
        text += MacText(r.mac) + " " + AddressText(r.oldIp, false) + " " +
                AddressText(r.newIp, r.dhcp) + " " + OutcomeText(r);
        if (!r.cause.empty()) {
            text += " " + r.cause;
        }
        // What a request would have done matters no more once the row failed.
        const bool failed = r.outcome == RowOutcome::Failed || r.outcome == RowOutcome::Refused;
        // The empty vector makes this expression a temporary, so r.notes is copied; the loop keeps
        // that copy alive until it ends.
        for (const std::string& note : failed ? std::vector<std::string>() : r.notes) {
            text += "; " + note;
        }
        text += "\n";
        // No dry-run flag reaches this function: requests are printed whenever the row carries
        // them.
        for (const std::string& request : r.requests) {
            text += "  " + request + "\n";
        }
    }
    return text;
}

std::string ReportJson(const std::vector<RowResult>& results, bool dryRun)
{
    Json rows = Json::array();
    for (const RowResult& r : results) {
        // The ordered JSON type keeps the keys in this sequence. Unlike the text report, notes are
        // given for failed and refused rows too.
        Json row{{"line", r.line},
                 {"mac", MacText(r.mac)},
                 {"oldAddress", AddressJson(r.oldIp)},
                 {"newAddress", AddressJson(r.newIp)},
                 {"dhcp", r.dhcp},
                 {"result", OutcomeText(r)},
                 {"cause", r.cause.empty() ? Json() : Json(r.cause)},
                 {"notes", r.notes}};
        if (dryRun) {
            row["requests"] = r.requests;
        }
        rows.push_back(std::move(row));
    }
    // Texts from the file are Latin-1 bytes; any that are not UTF-8 are shown with U+FFFD.
    return rows.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The first unsuccessful row decides, so moved, not seen, set gives 1. No rows at all give 0.
int ReportExitStatus(const std::vector<RowResult>& results)
{
    for (const RowResult& r : results) {
        // Has no default, so a new outcome that is not listed here would count as success.
        switch (r.outcome) {
        case RowOutcome::Moved:
        case RowOutcome::Set:
        case RowOutcome::Unchanged:
        case RowOutcome::AddressNotKnown:
        case RowOutcome::NotSent:
            break;
        case RowOutcome::NotSeen:
        case RowOutcome::Failed:
        case RowOutcome::Refused:
        case RowOutcome::NotFound:
        case RowOutcome::Interrupted:
            return 1;
        }
    }
    return 0;
}
