#pragma once

#include <QString>
#include <string>

struct FailureCause;

// The line that tells the user which camera a failed request went to and why it failed, from
// the request's URL; empty when the cause is unknown.
QString FailureLine(const std::string& url, const FailureCause& cause);
