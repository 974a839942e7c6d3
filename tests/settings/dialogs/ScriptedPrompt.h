#pragma once

#include "CredentialsPrompt.h"

#include <atomic>

// Stands in for the user at the credentials prompt: always cancels, and counts the asks.
class ScriptedPrompt : public CredentialsPrompt
{
public:
    std::optional<Credentials> Ask(const std::string&, const std::string&) override
    {
        ++asked;
        return std::nullopt;
    }

    std::atomic<int> asked{0};
};
