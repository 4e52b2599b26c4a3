// Generated effects end to end: keys f·1-f·7 in jube-headless against
// `jubetool gen` of the same seed (the headless calendar's low 16 bits at
// the key), the effect played and shown as one loaded from a file, a second
// press giving another, the undo button taking it back, and the tool's
// wrong words refused with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host_main.h"
#include "tests/headless_run.h"
#include "tests/pictures.h"
#include "tests/scratch.h"
#include "tests/state_json.h"

namespace fs = std::filesystem;

namespace {

using headless_run::Quoted;

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";
const std::string kJubetool = JUBE_BUILD_DIR "/jubetool";
// The editor's keys come a few frames after start-up, within the first
// second of the virtual calendar: this is the seed they take.
const uint32_t kHeadlessSeed = uint32_t(kVirtualEpoch) & 0xFFFFu;
const char* const kKinds[] = {"pickup", "laser", "jump", "explosion", "powerup", "hit", "blip"};
const std::string kUndoButton = "click 16 262\n";

using Values = std::vector<int>;

using state_json::Numbers;

class GenerateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.ok()); }
    fs::path Path(const std::string& name) const { return fs::path(dir_.path()) / name; }

    struct Ended {
        int status;
        state_json::Json state;
        std::string log, err;
    };
    // The editor on `bank` with a script; the limit ends the run.
    Ended Editor(const std::string& bank, const std::string& script, const std::string& options = "") {
        scratch::WriteFile(Path("script.txt"), script);
        headless_run::Result r = headless_run::RunIn(
            dir_.path(), Quoted(kHost) + " --script script.txt --state state.json --beeper-log beeper.log --limit 300 " +
                             options + " -- " + Quoted(bank));
        Ended e{r.status, {}, scratch::ReadFile(Path("beeper.log")), r.err};
        e.state = state_json::Read(scratch::ReadFile(Path("state.json")));
        return e;
    }
    headless_run::Result Tool(const std::vector<std::string>& words) {
        std::string cmd = Quoted(kJubetool);
        for (const std::string& w : words) cmd += " " + Quoted(w);
        return headless_run::RunIn(dir_.path(), cmd);
    }
    // Effect n (1-32) of a bank as jubetool dump reads it.
    Values Dumped(const std::string& bank, int n) {
        headless_run::Result r = Tool({"dump", bank});
        const state_json::Json j = state_json::Read(r.out);
        EXPECT_EQ(j.kind, state_json::Json::Object) << r.err;
        return j["slots"].items.size() > size_t(n - 1) ? Numbers(j["slots"].items[size_t(n - 1)]) : Values{};
    }

    scratch::Dir dir_{"jube-generate"};
};

TEST_F(GenerateTest, EachKeyGivesTheToolsEffectOfTheSameSeedAndPlaysIt) {
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(kKinds[k]);
        Ended e = Editor("NEW.JUB", "wait 5\nkey F" + std::to_string(k + 1) + "\nwait 10\n");
        ASSERT_EQ(e.status, 124) << e.err;
        const Values editor = Numbers(e.state["slots"].items[0]);
        ASSERT_FALSE(editor.empty());
        EXPECT_EQ(Numbers(e.state["editBuffer"]), editor);
        EXPECT_TRUE(Numbers(e.state["undoBuffer"]).empty());
        EXPECT_TRUE(e.state["unsaved"].truth);

        headless_run::Result r = Tool({"gen", kKinds[k], "T.JUB", "1", "--seed", std::to_string(kHeadlessSeed)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "T.JUB: effect 1: " + std::string(kKinds[k]) + ", " + std::to_string(editor.size()) +
                             " values, seed " + std::to_string(kHeadlessSeed) + "\n");
        EXPECT_EQ(Dumped("T.JUB", 1), editor);
        fs::remove(Path("T.JUB"));

        // Played: the beeper's first tone is the effect's first value.
        std::istringstream log(e.log);
        long time = 0, divisor = 0;
        std::string on;
        ASSERT_TRUE(log >> time >> on >> divisor) << e.log;
        EXPECT_EQ(on, "on");
        EXPECT_EQ(divisor, 2457600 / editor[0]);
    }
}

// The screen after the key is the screen of the same effect loaded from a
// file: the graph of its values.
TEST_F(GenerateTest, TheGeneratedEffectIsShownAsTheSameEffectLoaded) {
    ASSERT_EQ(Editor("NEW.JUB", "wait 5\nkey F4\nwait 10\nmove 600 30\nwait 3\nshot pressed.png\n").status, 124);
    ASSERT_EQ(Tool({"gen", "explosion", "T.JUB", "1", "--seed", std::to_string(kHeadlessSeed)}).status, 0);
    ASSERT_EQ(Editor("T.JUB", "wait 5\nmove 600 30\nwait 3\nshot loaded.png\n").status, 124);
    const pictures::Image a = pictures::ReadPng(Path("pressed.png").string()),
                          b = pictures::ReadPng(Path("loaded.png").string());
    ASSERT_EQ(a.w, 640);
    ASSERT_EQ(b.w, 640);
    int differ = 0, drawn = 0;
    for (int y = 80; y <= 256; ++y)
        for (int x = 124; x <= 635; ++x) {
            differ += std::memcmp(a.at(x, y), b.at(x, y), 3) != 0;
            drawn += a.at(x, y)[0] == a.at(x, y)[1] && a.at(x, y)[0] > 200;  // the curve, in white
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(drawn, 100);
}

TEST_F(GenerateTest, ASecondPressGivesAnotherOfTheKindAndOtherKeysNone) {
    Ended e = Editor("NEW.JUB", "wait 5\nkey F2\nwait 5\nkey 2\nwait 5\nkey F2\nwait 5\n"
                                "key 3\nwait 5\nkey F2 shift\nkey F8\nkey F2 ctrl\nwait 5\n");
    ASSERT_EQ(e.status, 124) << e.err;
    const Values first = Numbers(e.state["slots"].items[0]), second = Numbers(e.state["slots"].items[1]);
    EXPECT_NE(first, second);
    for (const Values& v : {first, second}) {
        ASSERT_GE(v.size(), 2u);
        EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend())) << "a laser falls";
    }
    EXPECT_TRUE(Numbers(e.state["slots"].items[2]).empty());
    EXPECT_EQ(e.state["currentEffect"].number, 2);
}

// f·2 is a change as a stroke is: after a stroke, the undo button gives
// the stroked effect back, and pressed again puts the laser back.
TEST_F(GenerateTest, TheUndoButtonTakesTheGeneratedEffectBack) {
    scratch::WriteFile(Path("A.JUB"), "100\r\n200\r\n300\r\n0\r\n");
    const std::string stroke = "wait 5\nclick 130 200\nwait 2\nclick 140 120\nwait 5\n";
    Ended e = Editor("A.JUB", stroke);
    const Values stroked = Numbers(e.state["slots"].items[0]);
    ASSERT_NE(stroked, (Values{100, 200, 300}));

    e = Editor("A.JUB", stroke + "key F2\nwait 5\n" + kUndoButton + "wait 5\n");
    ASSERT_EQ(e.status, 124) << e.err;
    EXPECT_EQ(Numbers(e.state["slots"].items[0]), stroked);
    EXPECT_EQ(Numbers(e.state["editBuffer"]), stroked);
    ASSERT_EQ(Tool({"gen", "laser", "T.JUB", "1", "--seed", std::to_string(kHeadlessSeed)}).status, 0);
    const Values laser = Dumped("T.JUB", 1);
    EXPECT_EQ(Numbers(e.state["undoBuffer"]), laser);

    e = Editor("A.JUB", stroke + "key F2\nwait 5\n" + kUndoButton + "wait 5\n" + kUndoButton + "wait 5\n");
    EXPECT_EQ(Numbers(e.state["slots"].items[0]), laser);
    EXPECT_EQ(Numbers(e.state["undoBuffer"]), stroked);
    // The undo button on the loaded effect, then f·2 and undo: the file's
    // effect again, and nothing unsaved.
    e = Editor("A.JUB", "wait 5\nkey F2\nwait 5\n" + kUndoButton + "wait 5\n");
    EXPECT_EQ(Numbers(e.state["slots"].items[0]), (Values{100, 200, 300}));
    EXPECT_FALSE(e.state["unsaved"].truth);
}

// A first press of a stroke, then the key: the new effect stands, and the
// next click in the graph starts a stroke of its own.
TEST_F(GenerateTest, AStrokeBegunBeforeTheKeyGivesWay) {
    Ended e = Editor("NEW.JUB", "wait 5\nclick 300 150\nwait 2\nkey F7\nwait 5\n");
    ASSERT_EQ(e.status, 124) << e.err;
    const Values blip = Numbers(e.state["slots"].items[0]);
    e = Editor("NEW.JUB", "wait 5\nclick 300 150\nwait 2\nkey F7\nwait 5\nclick 400 100\nwait 5\n");
    ASSERT_FALSE(blip.empty());
    EXPECT_EQ(Numbers(e.state["slots"].items[0]), blip) << "the click after the key drew a stroke";
}

TEST_F(GenerateTest, TheToolWritesANewBankOrSavesOverOneWithItsBackup) {
    ASSERT_EQ(Tool({"gen", "coin", "B.JUB", "3", "--seed=7"}).status, 0);
    // Effects 1 and 2 are empty: the save moves the new one down, as the editor's does.
    EXPECT_EQ(Tool({"gen", "coin", "C.JUB", "3", "--seed", "7"}).out,
              "C.JUB: effect 1: pickup, " + std::to_string(Dumped("B.JUB", 1).size()) +
                  " values, seed 7 (saved as effect 1: the effects before it are empty)\n");
    EXPECT_FALSE(fs::exists(Path("B.BAK")));
    const std::string first = scratch::ReadFile(Path("B.JUB"));
    ASSERT_EQ(Tool({"gen", "power-up", "B.JUB", "2", "--seed", "8"}).status, 0);
    EXPECT_EQ(scratch::ReadFile(Path("B.BAK")), first);
    EXPECT_EQ(Dumped("B.JUB", 1), Dumped("C.JUB", 1));
    EXPECT_FALSE(Dumped("B.JUB", 2).empty());
    // The same seed, the same values; without a seed, the calendar's.
    ASSERT_EQ(Tool({"gen", "powerup", "D.JUB", "1", "--seed", "8"}).status, 0);
    EXPECT_EQ(Dumped("D.JUB", 1), Dumped("B.JUB", 2));
    headless_run::Result r = Tool({"gen", "hit", "E.JUB", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(", seed "), std::string::npos);
}

TEST_F(GenerateTest, WrongWordsAreRefusedWithTheirMessageAndNothingIsWritten) {
    scratch::WriteFile(Path("A.JUB"), "100\r\n0\r\n");
    struct Wrong {
        std::vector<std::string> words;
        std::string message;
    };
    const Wrong cases[] = {
        {{"gen", "zap", "A.JUB", "1"}, "jubetool: A.JUB: 'zap' is no kind of effect; the kinds are pickup (coin), laser, "
                                       "jump, explosion, powerup (power-up), hit, blip\n"},
        {{"gen", "laser", "A.JUB", "0"}, "jubetool: A.JUB: the effect number is 1 to 32, not '0'\n"},
        {{"gen", "laser", "A.JUB", "33"}, "jubetool: A.JUB: the effect number is 1 to 32, not '33'\n"},
        {{"gen", "laser", "N.JUB", "x"}, "jubetool: N.JUB: the effect number is 1 to 32, not 'x'\n"},
        {{"gen", "laser", "A.JUB", "1", "--seed", "4294967296"},
         "jubetool: A.JUB: --seed takes a number of 0 to 4294967295, not '4294967296'\n"},
        {{"gen", "laser", "A.JUB", "1", "--seed", "-1"}, "jubetool: A.JUB: --seed takes a number of 0 to 4294967295, not '-1'\n"},
        {{"gen", "laser", "A.JUB"}, "usage"},
        {{"gen", "laser", "A.JUB", "1", "--tempo", "3"}, "usage"},
    };
    for (const Wrong& w : cases) {
        SCOPED_TRACE(w.words.back());
        headless_run::Result r = Tool(w.words);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(w.message == "usage" ? r.err.substr(0, 5) : r.err, w.message);
        EXPECT_EQ(scratch::ReadFile(Path("A.JUB")), "100\r\n0\r\n");
        EXPECT_FALSE(fs::exists(Path("A.BAK")) || fs::exists(Path("N.JUB")));
    }
    // A bank that cannot be read whole (more than 32 effects) is no new bank.
    std::string many;
    for (int i = 0; i < 33; ++i) many += "100\r\n0\r\n";
    scratch::WriteFile(Path("MANY.JUB"), many);
    headless_run::Result r = Tool({"gen", "blip", "MANY.JUB", "1"});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("jubetool: MANY.JUB: "), std::string::npos) << r.err;
    EXPECT_EQ(scratch::ReadFile(Path("MANY.JUB")), many);
    EXPECT_FALSE(fs::exists(Path("MANY.BAK")));
}

}  // namespace
