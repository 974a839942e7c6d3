#pragma once

#include <optional>
#include <string>

struct Credentials
{
    std::string user;
    std::string password;
};

// Asks the user for the credentials of one request that the device refused with 401 (or a
// proxy with 407). Called on the thread that runs the request.
class CredentialsPrompt
{
public:
    virtual ~CredentialsPrompt() = default;
    // Returns nothing when the user cancels. `refused`: the device has just refused the
    // credentials the user typed for it.
    virtual std::optional<Credentials> Ask(const std::string& host, const std::string& realm,
                                           bool refused) = 0;
};
