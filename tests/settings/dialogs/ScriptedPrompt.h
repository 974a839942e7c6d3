#pragma once

#include "CredentialsPrompt.h"

#include <deque>
#include <mutex>

// Stands in for the user at the credentials prompt: gives the queued answers in turn, then
// cancels.
class ScriptedPrompt : public CredentialsPrompt
{
public:
    void Queue(std::optional<Credentials> answer)
    {
        const std::lock_guard lock(mutex);
        answers.push_back(std::move(answer));
    }

    std::optional<Credentials> Ask(const std::string&, const std::string&) override
    {
        const std::lock_guard lock(mutex);
        if (answers.empty()) {
            return std::nullopt;
        }
        std::optional<Credentials> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }

private:
    std::mutex mutex; // the request's thread asks, the test queues
    std::deque<std::optional<Credentials>> answers;
};
