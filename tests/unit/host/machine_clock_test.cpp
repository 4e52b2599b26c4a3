// The window's clock on SDL's dummy audio device: the device rests while
// nothing sounds and the caller's thread runs the timer; a key's wake-up or
// a tone that starts meanwhile ends the rest, and the tone is rendered from
// the moment it started. Runs under ThreadSanitizer too (the sound tests).
#ifdef JUBE_HAVE_SDL
#include <SDL.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "clock.h"
#include "tests/unit/player_fixture.h"

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr uint64_t kShortRest = 480;  // 10 ms of silence: the tests need not wait long

class MachineClockTest : public PlayerTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    void TearDown() override {
        if (clock_) clock_->Stop();
        clock_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        PlayerTest::TearDown();
    }
    // The player set up, the device open; each buffer's first loud sample
    // after `armed` is noted in `loudAt` (its number since the start).
    void StartClock() {
        Start();
        clock_ = std::make_unique<MachineClock>(kShortRest);
        clock_->onBuffer = [this](const int16_t* s, int n, uint64_t first) {
            std::lock_guard<std::mutex> g(lock_);
            if (!armed_ || loudAt_) return;
            for (int i = 0; i < n; ++i)
                if (std::abs(s[i]) >= 1000) {
                    loudAt_ = first + uint64_t(i);
                    return;
                }
        };
        std::string error;
        ASSERT_TRUE(clock_->Start(error)) << error;
    }
    // Waits up to 2 s for `done`, running `each` between looks.
    static bool WaitFor(const std::function<bool()>& done, const std::function<void()>& each = [] {}) {
        for (auto end = Steady::now() + 2s; Steady::now() < end; std::this_thread::sleep_for(1ms)) {
            if (done()) return true;
            each();
        }
        return done();
    }
    void Arm() {
        std::lock_guard<std::mutex> g(lock_);
        armed_ = true;
        loudAt_ = 0;
    }
    uint64_t LoudAt() {
        std::lock_guard<std::mutex> g(lock_);
        return loudAt_;
    }

    std::unique_ptr<MachineClock> clock_;
    std::mutex lock_;
    bool armed_ = false;
    uint64_t loudAt_ = 0;
};

// Once silent, the device rests: the machine's time stands still until the
// caller's thread runs the timer, which then catches up with real time.
TEST_F(MachineClockTest, RestsWhenSilentAndTheCallerRunsTheTimer) {
    StartClock();
    ASSERT_TRUE(WaitFor([&] { return clock_->Resting(); })) << "the device never rested";
    clock_->RunWhileResting();
    const uint64_t before = gMachine.now.load();
    auto t0 = Steady::now();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(gMachine.now.load(), before) << "the time ran on while resting";
    clock_->RunWhileResting();
    const double ran = double(gMachine.now.load() - before) / gMachine.clock_hz();
    const double slept = std::chrono::duration<double>(Steady::now() - t0).count();
    EXPECT_GE(ran, 0.045);
    EXPECT_LE(ran, slept + 0.001);
}

// A key's wake-up ends the rest at once; the effect it plays is rendered
// from its own moment: its first loud sample 1 to 8 player ticks after the
// play, the renderer's lag and fade after that.
TEST_F(MachineClockTest, AWakeUpEndsTheRestAndTheToneSoundsFromItsMoment) {
    StartClock();
    ASSERT_TRUE(WaitFor([&] { return clock_->Resting(); }));
    const std::vector<uint16_t> effect = Repeat(1000, 20);
    SpeakerRenderer times(gMachine.clock_hz());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::this_thread::sleep_for(30ms);
        ASSERT_TRUE(clock_->Resting());
        clock_->Wake();
        EXPECT_FALSE(clock_->Resting());
        Arm();
        const uint64_t played = gMachine.now.load();
        PlayEffect(effect.data());
        ASSERT_TRUE(WaitFor([&] { return LoudAt() != 0; })) << "no tone";
        const uint64_t at = times.samples_at(played);
        EXPECT_GE(LoudAt(), at + 24);
        EXPECT_LE(LoudAt(), at + 9 * 48 + 24 + 96);
        ASSERT_TRUE(WaitFor([&] { return clock_->Resting(); })) << "no rest after the effect";
    }
}

// A tone that starts on the caller's thread while the device rests (no key
// woke it) ends the rest when the caller next runs the timer; it too sounds
// from the moment the player started it.
TEST_F(MachineClockTest, AToneThatStartsWhileRestingEndsTheRest) {
    StartClock();
    ASSERT_TRUE(WaitFor([&] { return clock_->Resting(); }));
    clock_->RunWhileResting();
    const std::vector<uint16_t> effect = Repeat(1500, 20);
    Arm();
    const uint64_t played = gMachine.now.load();
    PlayEffect(effect.data());
    // As the editor's thread does, waking at each retrace.
    ASSERT_TRUE(WaitFor([&] { return !clock_->Resting(); }, [&] {
        std::this_thread::sleep_for(5ms);
        clock_->RunWhileResting();
    }));
    ASSERT_TRUE(WaitFor([&] { return LoudAt() != 0; })) << "no tone";
    SpeakerRenderer times(gMachine.clock_hz());
    const uint64_t at = times.samples_at(played);
    EXPECT_GE(LoudAt(), at + 24);
    EXPECT_LE(LoudAt(), at + 9 * 48 + 24 + 96);
}

// Without a device the clock always rests: the caller runs the timer and
// the speaker's changes are dropped; a wake-up changes nothing.
TEST_F(MachineClockTest, WithoutADeviceTheCallerRunsTheTimer) {
    Start();
    MachineClock clock;
    EXPECT_TRUE(clock.Resting());
    const std::vector<uint16_t> effect = Repeat(1000, 4);
    PlayEffect(effect.data());
    const uint64_t before = gMachine.now.load();
    std::this_thread::sleep_for(40ms);
    clock.Wake();
    clock.RunWhileResting();
    EXPECT_TRUE(clock.Resting());
    EXPECT_GE(gMachine.now.load() - before, uint64_t(0.035 * gMachine.clock_hz()));
    std::lock_guard<std::mutex> g(gMachine.ioLock);
    EXPECT_TRUE(gMachine.speaker.pending.empty());
}

// Stopping a resting device returns: the callback that waits is let go.
TEST_F(MachineClockTest, StopsWhileResting) {
    StartClock();
    ASSERT_TRUE(WaitFor([&] { return clock_->Resting(); }));
    std::this_thread::sleep_for(20ms);
    auto t0 = Steady::now();
    clock_->Stop();
    EXPECT_LT(Steady::now() - t0, 1s);
}

}  // namespace
#endif
