#pragma once
// A machine with the effect player set up on its timer, for the sound tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio.h"
#include "beeper_log.h"
#include "kit.h"
#include "machine.h"
#include "sound/bgm.h"

struct PlayerTest : ::testing::Test {
    void TearDown() override {
        bgm_term();
        PoolReset(kDefaultPoolBytes);
    }
    // A fresh machine (8 MHz family: 1.9968 MHz timer clock) with the player set up.
    void Start(bool clock8 = false) {
        gMachine.reset(MachineKind::Pc98, clock8);
        PoolReset(kDefaultPoolBytes);
        ASSERT_EQ(bgm_init(1024), 0);
        TakeSpeakerChanges(gMachine);
        log.emplace(gMachine.clock_hz());
    }
    // Runs exactly n timer interrupts.
    static void RunTicks(int n) {
        for (int i = 0; i < n; ++i) gMachine.advance_to(gMachine.nextTimerIrq);
    }
    static void RunSeconds(double s) {
        gMachine.advance_to(gMachine.now.load() + uint64_t(s * gMachine.clock_hz()));
    }
    // The beeper log since start-up: the lines of the speaker changes since the last call.
    std::optional<BeeperLog> log;
    std::vector<std::string> LogLines() {
        for (const auto& c : TakeSpeakerChanges(gMachine)) log->add(c);
        log->finish();
        std::vector<std::string> lines;
        std::istringstream in(log->take());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // An effect of `count` copies of `value`, ended by 0.
    static std::vector<uint16_t> Repeat(uint16_t value, int count) {
        std::vector<uint16_t> e(256, 0);
        for (int i = 0; i < count; ++i) e[i] = value;
        return e;
    }
};
