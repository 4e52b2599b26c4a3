#pragma once
// The beeper log: one line per change of what the speaker does, "T on D" when
// it sounds with counter #1 at divisor D and "T off" when it goes silent, T in
// microseconds of machine time since start. Changes at one instant (the port
// writes of one routine) make one line: the state the speaker is left in.
#include <cstdint>
#include <optional>
#include <string>

#include "speaker.h"

class BeeperLog {
public:
    explicit BeeperLog(uint32_t clockHz) : clockHz_(clockHz) {}

    // Changes arrive in time order.
    void add(const Speaker::Change& c);
    // The lines complete so far, taken out; finish() completes the last one.
    std::string take();
    void finish();

private:
    void flush();
    uint32_t clockHz_;
    std::optional<Speaker::Change> pending_;  // the latest change of its instant
    bool on_ = false;
    uint32_t divisor_ = 0;
    std::string text_;
};
