#pragma once

#include <optional>
#include <string>

// The device password for `user`: the first line of `passwordFile` when one is given (with a
// warning on stderr when group or others may read the file), else the environment variable
// OMBRIN_PASSWORD (overwritten in place, then removed from the environment), else asked on the
// terminal without echo, which a SIGINT or SIGTERM at the prompt gives back before the process
// ends. Nothing, with `problem` set, when none of them gives one. Every copy made on the way is
// wiped.
std::optional<std::string> ReadPassword(const std::string& user, const std::string& passwordFile,
                                        std::string& problem);
