/*
 * Each call to Ask waits out the delay, records the call and takes the next answer from the front
 * of the script. The records and the script are guarded by one mutex, and the accessors return
 * copies made under it, so a test can read them while Ask is called on another thread.
 */
#pragma once

#include "CredentialsPrompt.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

// Answers credentials prompts from a script instead of a user, optionally after a delay, and
// records what it was asked.
class ScriptedPrompt : public CredentialsPrompt
{
public:
    explicit ScriptedPrompt(std::deque<std::optional<Credentials>> answers_ = {},
                            std::chrono::milliseconds delay_ = {})
        : answers(std::move(answers_)), delay(delay_)
    {}

    std::optional<Credentials> Ask(const std::string& host, const std::string& realm) override
    {
        // Stands for a user who takes this long to type.
        std::this_thread::sleep_for(delay);
        // Locked only after the sleep, so the accessors are not held up while the pretended user
        // types.
        const std::lock_guard guard(lock);
        ++asked;
        lastHost = host;
        lastRealm = realm;
        askedOn = std::this_thread::get_id();
        // A script that has run out answers like a scripted nullopt; the call has already been
        // counted and recorded.
        if (answers.empty()) {
            return std::nullopt;
        }
        std::optional<Credentials> answer = answers.front();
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
    std::thread::id AskedOn() const
    {
        const std::lock_guard guard(lock);
        return askedOn;
    }

private:
    mutable std::mutex lock;
    std::deque<std::optional<Credentials>> answers;
    const std::chrono::milliseconds delay;
    int asked = 0;
    std::string lastHost;
    std::string lastRealm;
    std::thread::id askedOn;
};
