#pragma once
// The kit's host on a virtual clock: time runs only as the editor waits for
// retraces or polls in vain, and input comes from a script.
#include <cstdint>
#include <functional>
#include <vector>

#include "kit_host.h"
#include "script.h"

class VirtualHost final : public KitHost {
public:
    // limitFrames 0: the run may go on until 1000 frames after the script's end.
    VirtualHost(std::vector<ScriptCommand> script, uint64_t limitFrames);

    // A poll found nothing: the next due command, one a poll; else nothing
    // right after a retrace, and the next retrace otherwise.
    void Idle() override;
    void WaitRetrace() override;

    uint64_t frames() const { return frames_; }
    bool limitReached() const { return limitReached_; }

    std::function<void(const ScriptCommand&)> onShot;  // a `shot` command
    std::function<void()> onPoll;                       // at each idle poll
    std::function<void()> onRetrace;                    // after each retrace
    std::function<void()> onLimit;                      // the limit is reached, once

    static constexpr uint64_t kDefaultLimitAfterScript = 1000;
    // Frames the editor is given to shut down once the limit asked it to quit.
    static constexpr uint64_t kShutDownFrames = 600;

private:
    bool CommandDue() const;
    void Retrace();
    uint64_t Limit() const;

    std::vector<ScriptCommand> script_;
    size_t next_ = 0;
    uint64_t frames_ = 0;
    // A `wait` keeps the next command back until this frame. Input starts
    // after the first frame, once start-up has dropped its typed-ahead keys.
    uint64_t holdUntil_ = 1;
    uint64_t scriptEnd_ = 0;  // the frame the script was done, valid once next_ == size
    uint64_t limit_;
    bool limitReached_ = false;
};

// The virtual calendar: a fixed start date plus the machine's time.
int64_t VirtualCalendarTime();
