#pragma once

#include <string>

struct FailureCause;

// The camera a request's URL goes to, as its row shows it: the address, and the port when it is
// not 80.
std::string CameraOfUrl(const std::string& url);

// The sentence that tells the user which camera a failed request went to and why it failed,
// from the request's URL; empty when the cause is unknown. 8-bit text, as the URL is.
std::string FailureSentence(const std::string& url, const FailureCause& cause);
