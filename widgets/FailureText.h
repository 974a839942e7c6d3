#pragma once

#include <QString>
#include <string>

struct FailureCause;

// The camera a request's URL goes to, as its row shows it: the address, and the port when it is
// not 80.
QString CameraOf(const std::string& url);

// The line that tells the user which camera a failed request went to and why it failed, from
// the request's URL; empty when the cause is unknown.
QString FailureLine(const std::string& url, const FailureCause& cause);
