#pragma once

#include "CredentialsPrompt.h"
#include "SiteFile.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

enum class RowOutcome
{
    Moved,
    Set,
    NotSeen,
    Failed,
    NotFound,
    // --dry-run: found, and nothing sent.
    NotSent,
};

// What became of one row.
struct RowResult
{
    int line = 0;
    std::array<std::uint8_t, 6> mac{};
    // The address the camera reported before; nothing when it was not found.
    std::optional<Ipv4> oldIp;
    // The address it was given, or for DHCP the one it answered from after; nothing when not
    // known.
    std::optional<Ipv4> newIp;
    bool dhcp = false;
    RowOutcome outcome = RowOutcome::NotFound;
    // For a failure: the windows' message for that result.
    std::string message;
    // With --dry-run: each request that would be sent, passwords as ***.
    std::vector<std::string> requests;
};

struct ApplySettings
{
    // How long each probe listens at most.
    std::chrono::milliseconds window{2000};
    int jobs = 4;
    bool dryRun = false;
    // Offered once to each request that a camera refuses with 401; nothing offers none.
    std::optional<Credentials> credentials;
};

// Finds every row's camera by MAC, sends it the row's settings (at most `jobs` cameras at
// once), probes again and judges each row. The receive thread must run already.
std::vector<RowResult> ApplySite(const std::vector<SiteRow>& rows, const ApplySettings& settings);
