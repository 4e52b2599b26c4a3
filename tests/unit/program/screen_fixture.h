// What the screen tests share: a host on the virtual clock, a fresh machine
// with graphics started and the pattern file loaded, copies of the drawn
// planes, and the fixture of the editor's screens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "bank/effect_bank.h"
#include "core/program_state.h"
#include "editor/main_screen.h"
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

// A test of the editor's screens: a started screen, the program's state as
// at its start with the effect boxes' highlight and table made as start-up
// makes them, an empty bank with a comment store from the pool, no leave
// request, and `host` the kit's host.
class ProgramScreen : public ::testing::Test {
protected:
    TestHost host;
    void SetUp() override {
        ResetInputServices();
        ASSERT_EQ(StartScreen(), 82);
        ResetProgramState();
        EffectBoxes.MarkerSlot = int16_t(CreateSpriteSlot(61));
        BuildEffectBoxTable();
        Bank.CommentBuffer = static_cast<char*>(SegmentPointer(MemAlloc(kCommentStoreSize)));
        ASSERT_NE(Bank.CommentBuffer, nullptr);
        std::memset(Bank.CommentBuffer, 0, kCommentStoreSize);
        QuitRequest = 0;
        CloseRequest = 0;
        SetKitHost(&host);
    }
    void TearDown() override {
        SetKitHost(nullptr);
        EXPECT_EQ(gMachine.grcg.mode, 0) << "the charger was left on";
        QuitRequest = 0;
        CloseRequest = 0;
        ResetPatterns();
        ResetProgramState();
    }
};

}  // namespace screen_fixture
