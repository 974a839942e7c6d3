#pragma once

#include "CredentialsPrompt.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Stands in for the user at the credentials prompt: gives the scripted answers in turn, then
// cancels; optionally takes its time, like a user typing. Records what it was asked.
class ScriptedCredentialsPrompt : public CredentialsPrompt
{
public:
    explicit ScriptedCredentialsPrompt(std::deque<std::optional<Credentials>> answers_ = {},
                                       std::chrono::milliseconds delay_ = {})
        : answers(std::move(answers_)), delay(delay_)
    {}

    // One more answer, after those given so far.
    void Queue(std::optional<Credentials> answer)
    {
        const std::lock_guard guard(lock);
        answers.push_back(std::move(answer));
    }

    std::optional<Credentials> Ask(const std::string& host, const std::string& realm,
                                   bool refused) override
    {
        // Stands for a user who takes this long to type.
        std::this_thread::sleep_for(delay);
        const std::lock_guard guard(lock);
        ++asked;
        lastHost = host;
        lastRealm = realm;
        refusals.push_back(refused);
        askedOn = std::this_thread::get_id();
        if (answers.empty()) {
            return std::nullopt;
        }
        std::optional<Credentials> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }

    int Asked() const
    {
        const std::lock_guard guard(lock);
        return asked;
    }
    std::string LastRealm() const
    {
        const std::lock_guard guard(lock);
        return lastRealm;
    }
    std::string LastHost() const
    {
        const std::lock_guard guard(lock);
        return lastHost;
    }
    // For each prompt in turn: whether it told the user the camera had refused what was typed.
    std::vector<bool> Refusals() const
    {
        const std::lock_guard guard(lock);
        return refusals;
    }
    std::thread::id AskedOn() const
    {
        const std::lock_guard guard(lock);
        return askedOn;
    }

private:
    // The request's thread asks; the test queues and reads.
    mutable std::mutex lock;
    std::deque<std::optional<Credentials>> answers;
    const std::chrono::milliseconds delay;
    int asked = 0;
    std::string lastHost;
    std::string lastRealm;
    std::vector<bool> refusals;
    std::thread::id askedOn;
};
