// A key or a click that chooses another effect sounds it as soon as SPACE
// (or a click on nothing) sounds the current one, and the screen that
// follows is the one the editor always drew: the player starts before the
// drawing, nothing else changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/pictures.h"
#include "tests/scratch.h"
#include "tests/sounds.h"


namespace {

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";
// One tick of the player's timer, in microseconds (999.84 ticks a second).
constexpr long kTickMicros = 1001;

// Effect 1 of two values, effect 2 of six with a comment line.
const std::string kBank =
    ";\r\n; two\r\n;\r\n;\r\n;\r\n1000\r\n1200\r\n0\r\n; the second effect\r\n2000\r\n1500\r\n1000\r\n800\r\n600\r\n400\r\n0\r\n";

using sounds::Beep;

class SoundFirst : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        scratch::WriteFile(dir_.path() + "/TWO.JUB", kBank);
    }
    // The run's beeper log; a screenshot 40 frames after the input, the
    // pointer back where it was.
    std::vector<Beep> Play(const std::string& input, const std::string& shot) {
        scratch::WriteFile(dir_.path() + "/script.txt",
                           "wait 3\nmove 600 30\nwait 3\n" + input + "wait 40\nmove 600 30\nwait 3\nshot " + shot + "\n");
        headless_run::Result r = headless_run::RunIn(
            dir_.path(), headless_run::Quoted(kHost) + " --script script.txt --beeper-log beeper.log --limit 100 TWO.JUB");
        EXPECT_EQ(r.status, 124) << r.err;
        return sounds::BeeperLog(scratch::ReadFile(dir_.path() + "/beeper.log"));
    }

    scratch::Dir dir_{"jube-sound-first"};
};

}  // namespace

// Effect 2 chosen by its key or its box starts within a tick of where SPACE
// or a click on nothing starts effect 1 at the same moment (before, the
// drawing came first: about 104 ms later); it sounds all its values in
// order, and the screen 40 frames on is the reviewed screen of the editor
// that drew first.
TEST_F(SoundFirst, ChoosingAnotherEffectSoundsWhenSpaceWouldAndShowsTheSameScreen) {
    struct Case { const char* name; std::string choose, replay; };
    const Case cases[] = {
        {"key 2 against SPACE", "key 2\n", "key SPACE\n"},
        {"box 2 against a click on nothing", "click 148 56\n", "click 100 30\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Beep> replay = Play(c.replay, "replay.png");
        std::vector<Beep> chosen = Play(c.choose, "chosen.png");
        ASSERT_FALSE(replay.empty());
        ASSERT_FALSE(chosen.empty());
        EXPECT_LE(std::labs(long(chosen[0].t) - long(replay[0].t)), kTickMicros)
            << "effect 2 starts at " << chosen[0].t << " us, effect 1 at " << replay[0].t << " us";
        std::vector<int> divisors;
        for (const Beep& b : chosen) divisors.push_back(b.on ? b.divisor : 0);
        EXPECT_EQ(divisors, (std::vector<int>{1228, 1638, 2457, 3072, 4096, 6144, 0}));
        for (size_t i = 1; i < chosen.size(); ++i) {
            const long ticks = (long(chosen[i].t - chosen[i - 1].t) + kTickMicros / 2) / kTickMicros;
            EXPECT_TRUE(ticks == 4 || ticks == 8) << "value " << i << " sounded " << ticks << " ticks";
        }

        EXPECT_EQ(pictures::AgainstGolden(dir_.path() + "/chosen.png", "choose_effect_2"), "");
    }
}
