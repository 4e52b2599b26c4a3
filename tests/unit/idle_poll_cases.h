#pragma once
// Loops that wait for retraces and poll, and the frames they take on any host:
// a poll that finds nothing costs no time right after a retrace, and runs on
// to the next retrace otherwise.
#include <cstdint>
#include <ostream>

#include "kit.h"

struct IdlePollCase {
    const char* name;
    int waits;   // WaitVsync calls a round
    int polls;   // then polls (KeyAvailable) that find nothing
    int rounds;
    uint64_t frames;
};

inline void PrintTo(const IdlePollCase& c, std::ostream* os) { *os << c.name; }

inline const IdlePollCase kIdlePollCases[] = {
    {"TenRoundsOfAFrameAndAPoll", 1, 1, 10, 10},
    {"TenEmptyPolls", 0, 1, 10, 10},
    {"TenRoundsOfAFrameAndTwoPolls", 1, 2, 10, 20},
    {"TenRoundsOfTwoFramesAndAPoll", 2, 1, 10, 20},
};

// Runs the loop; false if a poll found a key.
inline bool RunIdleLoop(const IdlePollCase& c) {
    for (int r = 0; r < c.rounds; ++r) {
        for (int w = 0; w < c.waits; ++w) WaitVsync();
        for (int p = 0; p < c.polls; ++p)
            if (KeyAvailable()) return false;
    }
    return true;
}
