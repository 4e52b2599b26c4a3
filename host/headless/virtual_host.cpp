/*
 * Runs the script and the frame count. Idle gives out at most one command a poll, and time moves
 * in Retrace, reached from WaitRetrace or from a poll that had nothing to give. Retrace also
 * enforces the limit, first by asking the editor to quit and later by ending the process.
 */
#include "virtual_host.h"

#include "kit.h"

#include <cstdio>
#include <cstdlib>

#include "apply_input.h"
#include "host_main.h"
#include "machine.h"

namespace {
constexpr uint64_t kNever = UINT64_MAX;
}  // namespace

int64_t VirtualCalendarTime() { return kVirtualEpoch + int64_t(gMachine.now.load() / gMachine.clock_hz()); }

VirtualHost::VirtualHost(std::vector<ScriptCommand> script, uint64_t limitFrames)
    : script_(std::move(script)), limit_(limitFrames) {}

bool VirtualHost::CommandDue() const {
    return !limitReached_ && next_ < script_.size() && frames_ >= holdUntil_;
}

uint64_t VirtualHost::Limit() const {
    // An empty script without a limit therefore ends at frame 1000.
    if (limit_) return limit_;
    if (next_ < script_.size()) return kNever;
    return scriptEnd_ + kDefaultLimitAfterScript;
}

void VirtualHost::Idle() {
    if (onPoll) onPoll();
    if (CommandDue()) {
        const ScriptCommand& c = script_[next_++];
        if (c.op == ScriptOp::Wait) holdUntil_ = frames_ + uint64_t(c.frames);
        else if (c.op == ScriptOp::Shot) { if (onShot) onShot(c); }
        else ApplyInput(c);
        // A closing wait counts as part of the script: wait 50 given at frame 10 puts the end at
        // 60 and the default limit at 1060.
        if (next_ == script_.size()) scriptEnd_ = holdUntil_ > frames_ ? holdUntil_ : frames_;
        // A command was given, or a `wait 0` lets the next one through.
        if (c.op != ScriptOp::Wait || CommandDue()) return;
    }
    if (!RetracedSincePoll()) Retrace();
}

void VirtualHost::WaitRetrace() { Retrace(); }

void VirtualHost::Retrace() {
    RunToNextRetrace();
    ++frames_;
    if (onRetrace) onRetrace();
    uint64_t limit = Limit();
    if (limit == kNever) return;
    if (!limitReached_ && frames_ >= limit) {
        limitReached_ = true;
        if (onLimit) onLimit();
        QuitRequest = 1;  // the editor leaves through its shut-down
    }
    if (limitReached_ && frames_ >= limit + kShutDownFrames) {
        // The editor did not leave when asked; the outputs are written already.
        std::fflush(stdout);
        // Runs no destructors and does not flush stdio, hence the flush before it.
        std::_Exit(124);
    }
}
