#pragma once

#include <chrono>
#include <memory>

// How a front-end's GUI thread waits for a request job's worker: it keeps handling the
// thread's messages (the windows paint; user input only when asked) until the worker wakes it
// or a deadline passes. A front-end installs one for the whole process before its first
// window; without one (command-line programs), a job's caller blocks.
class GuiWait
{
public:
    using Clock = std::chrono::steady_clock;

    // One wait of one run, made and run on the GUI thread.
    class Loop
    {
    public:
        virtual ~Loop() = default;
        // Handles the GUI thread's messages until Wake has been called (before this call
        // too, since the last return) or `deadline` has passed; it may return earlier. User
        // input reaches the windows only when `takesInput`.
        virtual void Run(Clock::time_point deadline, bool takesInput) = 0;
        // Ends the Run under way or the next one. Thread safe; called from the worker with a
        // lock held, so it only posts.
        virtual void Wake() = 0;
    };

    virtual ~GuiWait() = default;
    // Whether the calling thread is the GUI thread, whose waits go through this.
    virtual bool OnGuiThread() const = 0;
    virtual std::unique_ptr<Loop> NewLoop() = 0;
    // The busy cursor over the windows while a request is under way; on the GUI thread.
    virtual void ShowBusy(bool busy) = 0;
};

// The process's GUI wait, or none (nullptr). Installed once, before any job runs.
void InstallGuiWait(GuiWait* wait);
GuiWait* InstalledGuiWait();
