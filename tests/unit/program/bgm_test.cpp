// The beeper effect player on the emulated timer: what it writes to the
// ports, when, and what it leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <sstream>
#include <thread>

#include "beeper_log.h"
#include "tests/unit/player_fixture.h"

namespace {

void DummyHandler() {}

using BgmTest = PlayerTest;

// A log line's time in microseconds, and the rest of it.
long Micros(const std::string& line) { return std::stol(line); }
std::string Words(const std::string& line) { return line.substr(line.find(' ') + 1); }
// The timer tick (counted from start-up) at which a log line's change happened.
long Tick(const std::string& line) { return std::lround(Micros(line) * 2.4576 / 2458); }

TEST_F(BgmTest, DivisorsOfBothClockFamilies) {
    struct Case { bool clock8; uint16_t value; uint32_t divisor; };
    const Case cases[] = {
        {false, 1, 0xFFFF}, {false, 37, 0xFFFF}, {false, 38, 64673}, {false, 2000, 1228},
        {true, 30, 0xFFFF}, {true, 31, 64412}, {true, 2000, 998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bgm_term();
        Start(c.clock8);
        uint16_t effect[] = {c.value, 0};
        PlayEffect(effect);
        RunTicks(20);
        std::vector<std::string> log = LogLines();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(Words(log[0]), "on " + std::to_string(c.divisor));
        EXPECT_EQ(Words(log[1]), "off");
        // Switched off, the tone counter is back at the idle tone.
        EXPECT_EQ(gMachine.pit.counter[1].reload, c.clock8 ? 998 : 1229);
    }
}

TEST_F(BgmTest, InitTakesTheTimerAndTermGivesItBack) {
    struct Case { bool clock8; uint16_t tick; uint16_t idle; };
    for (Case c : {Case{false, 2458, 1229}, Case{true, 1996, 998}}) {
        gMachine.reset(MachineKind::Pc98, c.clock8);
        PoolReset(kDefaultPoolBytes);
        uint16_t freeBefore = MemLargestFree();
        gMachine.vectors[0x08].store(DummyHandler);
        gMachine.pic.mask = 0xB5;
        ASSERT_EQ(bgm_init(1024), 0);
        EXPECT_NE(gMachine.vectors[0x08].load(), DummyHandler);
        EXPECT_EQ(gMachine.pic.mask, 0xB4);
        EXPECT_EQ(gMachine.pit.counter[0].reload, c.tick);
        EXPECT_EQ(gMachine.pit.counter[0].mode, 3);
        EXPECT_EQ(gMachine.pit.counter[1].reload, c.idle);
        EXPECT_EQ(gMachine.pit.counter[1].mode, 3);
        EXPECT_FALSE(gMachine.sysport.buzzer_on());
        EXPECT_EQ(MemLargestFree(), freeBefore - 3 * 64 - 16 * 32);
        uint32_t timerWrites = gMachine.pit.counter[0].writes;
        RunTicks(5);
        EXPECT_EQ(gMachine.pit.counter[0].writes, timerWrites + 5);  // rewritten on every tick
        EXPECT_EQ(gMachine.pit.counter[0].reload, c.tick);
        bgm_term();
        EXPECT_EQ(gMachine.vectors[0x08].load(), DummyHandler);
        EXPECT_EQ(gMachine.pic.mask, 0xB5);
        EXPECT_EQ(MemLargestFree(), freeBefore);
    }
}

TEST_F(BgmTest, FailedInitReturnsMinus8AndTermFreesWhatWasTaken) {
    // Room for one music buffer; for the music buffers and five effect buffers.
    for (uint32_t bytes : {2000u, 3 * 1024u + 5 * 512u + 100u}) {
        gMachine.reset();
        PoolReset(bytes);
        gMachine.vectors[0x08].store(DummyHandler);
        uint16_t freeBefore = MemLargestFree();
        EXPECT_EQ(bgm_init(1024), -8);
        EXPECT_LT(MemLargestFree(), freeBefore);
        EXPECT_EQ(gMachine.vectors[0x08].load(), DummyHandler);
        EXPECT_EQ(gMachine.pic.mask, 0xFF);
        bgm_term();
        EXPECT_EQ(MemLargestFree(), freeBefore);
        EXPECT_EQ(gMachine.vectors[0x08].load(), DummyHandler);
    }
}

// Without the player set up (after bgm_term, or after a bgm_init that got no
// buffers) PlayEffect does nothing: no buffer written, nothing playing.
TEST_F(BgmTest, PlayEffectWithoutThePlayerDoesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Pools with no room for the effect buffers, then room for five of them.
    for (uint32_t bytes : {0u, 2000u, 3 * 1024u + 5 * 512u + 100u}) {
        SCOPED_TRACE(bytes ? "after a failed bgm_init" : "after bgm_term");
        gMachine.reset();
        PoolReset(bytes ? bytes : kDefaultPoolBytes);
        if (bytes) EXPECT_EQ(bgm_init(1024), -8);
        else {
            ASSERT_EQ(bgm_init(1024), 0);
            bgm_term();
        }
        TakeSpeakerChanges(gMachine);
        uint16_t effect[] = {1000, 2000, 0};
        EXPECT_EXIT(
            {
                PlayEffect(effect);
                RunTicks(20);
                std::exit(bgm_effect_stop() == -31 && TakeSpeakerChanges(gMachine).empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        bgm_term();
    }
}

TEST_F(BgmTest, SecondInitChangesNothing) {
    Start();
    std::vector<uint16_t> effect = Repeat(1000, 100);
    PlayEffect(effect.data());
    RunTicks(10);
    InterruptHandler vector = gMachine.vectors[0x08].load();
    uint16_t freeBefore = MemLargestFree();
    uint32_t timerWrites = gMachine.pit.counter[0].writes;
    uint32_t toneWrites = gMachine.pit.counter[1].writes;
    EXPECT_EQ(bgm_init(1024), 0);
    EXPECT_EQ(gMachine.vectors[0x08].load(), vector);
    EXPECT_EQ(MemLargestFree(), freeBefore);
    EXPECT_EQ(gMachine.pit.counter[0].writes, timerWrites);
    EXPECT_EQ(gMachine.pit.counter[1].writes, toneWrites);
    EXPECT_TRUE(gMachine.sysport.buzzer_on());
    EXPECT_EQ(bgm_effect_stop(), 0);  // the effect was still playing
}

TEST_F(BgmTest, TempoOutsideItsRangeIsRefused) {
    Start();
    struct Case { int16_t tempo; int result; uint16_t divisor; };
    const Case cases[] = {
        {29, -13, 2458}, {241, -13, 2458}, {-120, -13, 2458}, {0x7FFF, -13, 2458},
        {30, 0, 9832}, {240, 0, 1229}, {60, 0, 4916}, {120, 0, 2458},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        bgm_tick_tempo(120);
        EXPECT_EQ(bgm_tick_tempo(c.tempo), c.result);
        RunTicks(1);
        EXPECT_EQ(gMachine.pit.counter[0].reload, c.divisor);
    }
}

TEST_F(BgmTest, EmptyEffectEndsAtTheFirstStepWithoutASound) {
    // Before the first step (tick count 4) it is still playing; at it, it ends.
    for (int ticks : {3, 4}) {
        bgm_term();
        Start();
        uint16_t effect[] = {0, 1000, 0};
        PlayEffect(effect);
        RunTicks(ticks);
        EXPECT_EQ(bgm_effect_stop(), ticks == 3 ? 0 : -31);
        EXPECT_TRUE(LogLines().empty());
        EXPECT_FALSE(gMachine.sysport.buzzer_on());
        EXPECT_EQ(gMachine.pit.counter[1].reload, 1229);
    }
}

TEST_F(BgmTest, StopReturnsZeroThenMinus31) {
    Start();
    EXPECT_EQ(bgm_effect_stop(), -31);
    std::vector<uint16_t> effect = Repeat(440, 50);
    PlayEffect(effect.data());
    RunTicks(12);
    ASSERT_TRUE(gMachine.sysport.buzzer_on());
    EXPECT_EQ(bgm_effect_stop(), 0);
    EXPECT_FALSE(gMachine.sysport.buzzer_on());
    EXPECT_EQ(bgm_effect_stop(), -31);
    RunTicks(40);
    EXPECT_FALSE(gMachine.sysport.buzzer_on());
}

TEST_F(BgmTest, PlayRefusesNumbersOutsideTheEffectCount) {
    Start();
    EXPECT_EQ(bgm_effect_play(1), -13);  // nothing loaded yet
    uint16_t effect[] = {500, 0};
    PlayEffect(effect);
    for (int16_t n : {0, 2, -1, 16}) EXPECT_EQ(bgm_effect_play(n), -13);
    EXPECT_EQ(bgm_effect_play(1), 0);
}

// 255 distinct values, then all of them are heard in order and the beeper
// goes off about 1.3 s after the first.
TEST_F(BgmTest, LongestEffectPlaysAllItsValues) {
    Start();
    std::vector<uint16_t> effect(256, 0);
    for (int i = 0; i < 255; ++i) effect[i] = uint16_t(100 + 10 * i);
    PlayEffect(effect.data());
    RunSeconds(1.5);
    std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 256u);
    for (int i = 0; i < 255; ++i) EXPECT_EQ(Words(log[i]), "on " + std::to_string(2457600 / effect[i]));
    EXPECT_EQ(Words(log[255]), "off");
    EXPECT_NEAR((Micros(log[255]) - Micros(log[0])) / 1e6, 1.275, 0.01);
}

// Values beyond the 255th are not copied; the buffer ends with a 0 in its
// last word and the memory after it is untouched.
TEST_F(BgmTest, PlayEffectCopiesAtMost255Values) {
    Start();
    std::vector<uint16_t> marked(256, 0);
    for (int i = 0; i < 255; ++i) marked[i] = uint16_t(0x7100 + i);
    PlayEffect(marked.data());
    uint16_t* slot = nullptr;
    for (uint32_t seg = 0x1000; seg < 0x1000 + kDefaultPoolBytes / 16 - 64 && !slot; ++seg) {
        auto* p = static_cast<uint16_t*>(SegmentPointer(uint16_t(seg)));
        if (p && p[0] == 0x7100 && p[254] == 0x7100 + 254) slot = p;
    }
    ASSERT_NE(slot, nullptr);
    slot[256] = 0xBEEF;
    std::vector<uint16_t> tooLong(300, 3000);
    PlayEffect(tooLong.data());
    EXPECT_EQ(slot[254], 3000);
    EXPECT_EQ(slot[255], 0);
    EXPECT_EQ(slot[256], 0xBEEF);
    RunSeconds(1.5);
    std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 2u);  // one tone, then off after the 255th step
    EXPECT_NEAR((Micros(log[1]) - Micros(log[0])) / 1e6, 1.275, 0.01);
}

TEST_F(BgmTest, NewEffectStopsTheSoundingOneAtOnce) {
    Start();
    std::vector<uint16_t> first = Repeat(3000, 100);
    PlayEffect(first.data());
    RunTicks(30);
    LogLines();
    long at = long(gMachine.now.load() * 1000000 / gMachine.clock_hz());
    uint16_t second[] = {500, 600, 0};
    PlayEffect(second);
    RunTicks(20);
    std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], std::to_string(at) + " off");
    EXPECT_EQ(Words(log[1]), "on " + std::to_string(2457600 / 500));
    EXPECT_LE(Micros(log[1]) - at, 8 * 1001);
    EXPECT_EQ(Words(log[2]), "on " + std::to_string(2457600 / 600));
    EXPECT_EQ(Words(log[3]), "off");
}

// The beeper log of a four-value effect started at every point of the cycle
// of 20 ticks: each tone starts at count 4, 8, 12 or 16 and lasts 4 ticks,
// 8 for the one set at 16; then the beeper goes off.
TEST_F(BgmTest, FourValuesFollowTheCycleOfTwentyTicks) {
    const uint32_t values[] = {1000, 1500, 2000, 2500};
    for (int delay = 0; delay < 20; ++delay) {
        SCOPED_TRACE(delay);
        bgm_term();
        Start();
        RunTicks(delay);
        uint16_t effect[] = {1000, 1500, 2000, 2500, 0};
        PlayEffect(effect);
        RunTicks(40);
        std::vector<std::string> log = LogLines();
        ASSERT_EQ(log.size(), 5u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Words(log[i]), "on " + std::to_string(2457600 / values[i]));
            long count = Tick(log[i]) % 20;
            EXPECT_TRUE(count == 4 || count == 8 || count == 12 || count == 16) << count;
            EXPECT_EQ(Tick(log[i + 1]) - Tick(log[i]), count == 16 ? 8 : 4);
        }
        EXPECT_EQ(Words(log[4]), "off");
        EXPECT_GE(Tick(log[0]) - delay, 1);
        EXPECT_LE(Tick(log[0]) - delay, 8);
    }
}

// The timer runs on another thread while the main thread keeps loading and
// stopping effects; every tone heard is one that was loaded.
TEST_F(BgmTest, HandlerOnAnotherThreadNeverSeesAHalfFilledBuffer) {
    Start();
    std::atomic<bool> done{false};
    std::thread timer([&] {
        while (!done.load()) {
            gMachine.advance_to(gMachine.now.load() + 500);
            std::this_thread::yield();
        }
    });
    std::vector<uint16_t> a = Repeat(1000, 255), b = Repeat(4000, 7);
    // Two seconds of the machine's time and enough plays for the tones to
    // come, however the two threads are scheduled on a loaded machine.
    for (int i = 0; i < 400 || gMachine.now.load() < 2 * gMachine.clock_hz(); ++i) {
        PlayEffect((i & 1 ? b : a).data());
        if (i % 3 == 0) bgm_effect_stop();
        for (const auto& c : TakeSpeakerChanges(gMachine)) log->add(c);
        for (int k = 0; k < 50; ++k) std::this_thread::yield();
    }
    bgm_effect_stop();
    done.store(true);
    timer.join();
    for (const auto& c : TakeSpeakerChanges(gMachine)) log->add(c);
    log->finish();
    // The tones of the two effects and nothing else: a stop writes the idle
    // tone and switches the beeper off under the interrupt lock, so the idle
    // tone never sounds between an effect's values.
    const std::set<std::string> heard = {"on 2457", "on 614", "off"};
    std::istringstream lines(log->take());
    int tones = 0;
    for (std::string line; std::getline(lines, line); ++tones)
        EXPECT_TRUE(heard.count(Words(line))) << line;
    EXPECT_GT(tones, 10);
    EXPECT_FALSE(gMachine.sysport.buzzer_on());
}

}  // namespace
