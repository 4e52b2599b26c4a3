// The beeper log's lines: times in microseconds, one line per instant.
#include <gtest/gtest.h>

#include <vector>

#include "beeper_log.h"

namespace {

std::string LogOf(uint32_t clock, const std::vector<Speaker::Change>& changes) {
    BeeperLog log(clock);
    for (const auto& c : changes) log.add(c);
    std::string before = log.take();
    log.finish();
    return before + log.take();
}

TEST(BeeperLog, OneLinePerInstantInMicroseconds) {
    struct Case { uint32_t clock; std::vector<Speaker::Change> changes; const char* text; };
    const Case cases[] = {
        {2457600, {{0, true, 1228}, {2457600, false, 1229}}, "0 on 1228\n1000000 off\n"},
        {1996800, {{1996800 * 3, true, 65535}, {1996800 * 3 + 1997, true, 998}}, "3000000 on 65535\n3001000 on 998\n"},
        {2457600, {{12, true, 1229}}, "4 on 1229\n"},  // 4.88 us, cut to whole microseconds
        // The gate opening at the idle tone and the new divisor at the same
        // instant are one change; so are the idle divisor and the gate closing.
        {2457600, {{100, true, 1229}, {100, true, 2048}, {5000, true, 1229}, {5000, false, 1229}},
         "40 on 2048\n2034 off\n"},
        // An instant that leaves the speaker as it was is no change.
        {2457600, {{100, true, 2048}, {300, false, 1229}, {300, true, 2048}}, "40 on 2048\n"},
        {2457600, {{300, true, 1229}, {300, false, 1229}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LogOf(c.clock, c.changes), c.text);
}

TEST(BeeperLog, ALineWaitsUntilItsInstantIsOver) {
    BeeperLog log(2457600);
    log.add({100, true, 1229});
    EXPECT_EQ(log.take(), "");
    log.add({100, true, 2048});
    log.add({200, false, 2048});
    EXPECT_EQ(log.take(), "40 on 2048\n");
    log.finish();
    EXPECT_EQ(log.take(), "81 off\n");
}

}  // namespace
