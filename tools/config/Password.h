#pragma once

#include <optional>
#include <string>

// The device password for `user`: the first line of `passwordFile` when one is given, else the
// environment variable OMBRIN_PASSWORD (removed from the environment once read), else asked on
// the terminal without echo. Nothing, with `problem` set, when none of them gives one.
std::optional<std::string> ReadPassword(const std::string& user, const std::string& passwordFile,
                                        std::string& problem);
