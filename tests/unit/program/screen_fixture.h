// What the screen tests share: a host on the virtual clock, a fresh machine
// with graphics started and the pattern file loaded, and copies of the
// drawn planes.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "kit.h"
#include "kit_host.h"
#include "machine.h"

namespace screen_fixture {

// A host on the virtual clock that runs a callback at each idle poll.
struct TestHost : KitHost {
    std::function<void(int)> onIdle;
    int idles = 0;
    void Idle() override {
        ++idles;
        if (onIdle) onIdle(idles);
        if (idles > 1000) QuitRequest = 1;  // a test that waits for nothing ends
        RunToNextRetrace();
    }
    void WaitRetrace() override { RunToNextRetrace(); }
};

// A reset machine and pool with graphics on; returns what loading the
// build's pattern file gave, for the caller to check.
inline int StartScreen() {
    gMachine.reset();
    ResetPatterns();
    PoolReset(kDefaultPoolBytes);
    GraphicsStart();
    return LoadPatternFile(JUBE_BUILD_DIR "/jube.BFT");
}

using Planes = std::vector<uint8_t>;

// The four drawn planes, one after the other.
inline Planes Snapshot() {
    Planes s(4 * GraphicsMemory::kPlaneSize);
    for (int p = 0; p < 4; ++p)
        std::memcpy(&s[p * GraphicsMemory::kPlaneSize], gMachine.gvram.drawn(p), GraphicsMemory::kPlaneSize);
    return s;
}

inline void Restore(const Planes& s) {
    for (int p = 0; p < 4; ++p)
        std::memcpy(gMachine.gvram.drawn(p), &s[p * GraphicsMemory::kPlaneSize], GraphicsMemory::kPlaneSize);
}

}  // namespace screen_fixture
