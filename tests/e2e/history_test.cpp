// The bank's history end to end through the headless host: Ctrl+Z takes the
// changes back one by one to the loaded bank, Ctrl+Y and Ctrl+Shift+Z put
// them back, a new change drops what was taken back, a load starts afresh,
// the unsaved mark follows; -p sounds every change; the quit question and
// the load list tell of unsaved changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/pictures.h"
#include "tests/random_session/random_session.h"
#include "tests/scratch.h"
#include "tests/sounds.h"
#include "tests/state_json.h"

namespace fs = std::filesystem;

namespace {

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";

using state_json::Json;
using Values = std::vector<int>;
using Slots = std::vector<Values>;

// ---- Scripts ---------------------------------------------------------------------

// A stroke on the graph from position p1 at level l1 to p2 at l2.
std::string Stroke(int p1, int l1, int p2, int l2) {
    auto click = [](int p, int l) { return "click " + std::to_string(2 * p + 123) + " " + std::to_string(256 - l) + "\n"; };
    return click(p1, l1) + "wait 2\n" + click(p2, l2) + "wait 5\n";
}
// The copy dialog opened and confirmed with its start values: the current
// effect appended to itself.
const std::string kCopyOk = "click 16 186\nwait 20\nclick 40 224\nwait 20\n";
const std::string kUndoButton = "click 16 262\nwait 10\n";
const std::string kTakeBack = "key z ctrl\nwait 5\n";
const std::string kPutBack = "key y ctrl\nwait 5\n";
const std::string kPutBackShifted = "key Z shift ctrl\nwait 5\n";
// The save dialog's first row: a save under the bank's name.
const std::string kSave = "click 40 224\nwait 5\nmove 100 259\nwait 2\nclick 100 259\nwait 10\n";
// The load list, and a click on its first row.
const std::string kOpenLoad = "click 16 224\nwait 5\n";
const std::string kLoadFirstRow = "move 100 218\nwait 2\nclick 100 218\nwait 10\n";
const std::string kAway = "move 600 30\nwait 5\n";

// ---- Runs ------------------------------------------------------------------------

struct Outcome {
    int status = -1;
    std::string err, beeperLog;
    Json state;

    Slots slots() const {
        Slots all;
        for (const Json& s : state["slots"].items) all.push_back(state_json::Numbers(s));
        return all;
    }
    int number(const char* key) const { return int(state[key].number); }
    int history(const char* way) const { return int(state["history"][way].number); }
    bool unsaved() const { return state["unsaved"].truth; }
    std::string row(int r) const {
        const auto& rows = state["textScreen"].items;
        return size_t(r) < rows.size() ? rows[size_t(r)].text : "<no row>";
    }
    // The divisors the beeper sounded, in order.
    Values heard() const { return sounds::Divisors(sounds::BeeperLog(beeperLog)); }
};

// What the beeper sounds for an effect: a divisor a value, a repeated value
// heard as one sound.
Values Heard(const Values& effect) {
    Values d;
    for (int v : effect) {
        int divisor = 2457600 / v;
        if (d.empty() || d.back() != divisor) d.push_back(divisor);
    }
    return d;
}
Values operator+(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Effect 1 flat, effect 2 falling, each with a comment line.
const Values kEffect1 = {1000, 1000, 1000, 1000, 1000};
const Values kEffect2 = {2000, 1500, 1000, 800, 600, 400};
const std::string kBank =
    ";\r\n; a bank of the history's tests\r\n;\r\n;\r\n;\r\n; one\r\n1000\r\n1000\r\n1000\r\n1000\r\n1000\r\n0\r\n"
    "; two\r\n2000\r\n1500\r\n1000\r\n800\r\n600\r\n400\r\n0\r\n";
const std::string kOtherBank = ";\r\n; another bank\r\n;\r\n;\r\n;\r\n300\r\n400\r\n0\r\n";

Slots LoadedSlots() {
    Slots s(32);
    s[0] = kEffect1;
    s[1] = kEffect2;
    return s;
}

class HistoryRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        ASSERT_TRUE(fs::exists(kHost)) << kHost;
        scratch::WriteFile(Path("TWO.JUB"), kBank);
    }

    Outcome Start(const std::string& script, std::vector<std::string> words = {"TWO.JUB"}, const std::string& shot = "") {
        scratch::WriteFile(Path("script.txt"), "wait 3\n" + script + kAway + (shot.empty() ? "" : "shot " + shot + "\n"));
        std::string cmd = headless_run::Quoted(kHost) +
                          " --script script.txt --state state.json --beeper-log beeper.log --limit 3000 --";
        for (const std::string& w : words) cmd += " " + headless_run::Quoted(w);
        headless_run::Result r = headless_run::RunIn(dir_.path(), cmd);
        Outcome run;
        run.status = r.status;
        run.err = r.err;
        run.beeperLog = scratch::ReadFile(Path("beeper.log"));
        run.state = state_json::Read(scratch::ReadFile(Path("state.json")));
        EXPECT_EQ(run.state.kind, Json::Object) << r.err;
        EXPECT_EQ(r.status, 124) << script << r.err;
        EXPECT_EQ(random_session::CheckState(scratch::ReadFile(Path("state.json"))), "") << script;
        return run;
    }
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

    scratch::Dir dir_{"jube-history"};
};

// Three strokes on two effects and the copy dialog's OK, then effect 1
// chosen again.
const std::string kSteps[] = {
    Stroke(1, 100, 5, 60),
    "key 2\nwait 10\n" + Stroke(2, 120, 6, 40),
    Stroke(3, 30, 4, 150),
    kCopyOk,
};
constexpr int kStepCount = 4;
// The effect each step changed (slot), and the effect current before the
// steps are taken back.
const int kStepSlot[kStepCount] = {0, 1, 1, 1};
const std::string kChooseEffect1 = "key 1\nwait 10\n";

std::string FirstSteps(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += kSteps[i];
    return s;
}
std::string Times(int n, const std::string& what) {
    std::string s;
    for (int i = 0; i < n; ++i) s += what;
    return s;
}

}  // namespace

// Each Ctrl+Z gives the bank as it was one step before, to the loaded bank
// exactly; each Ctrl+Y (or Ctrl+Shift+Z) the bank one step later, to the
// edited bank. The effect a step changed becomes current.
TEST_F(HistoryRun, CtrlZWalksBackToTheLoadedBankAndCtrlYForwardToTheEditedOne) {
    std::vector<Slots> after;
    for (int j = 0; j <= kStepCount; ++j) {
        Outcome r = Start(FirstSteps(j) + kChooseEffect1);
        after.push_back(r.slots());
        EXPECT_EQ(r.history("back"), j);
        if (j > 0) {
            EXPECT_NE(after[size_t(j)], after[size_t(j) - 1]) << "step " << j << " changed nothing";
        }
    }
    ASSERT_EQ(after[0], LoadedSlots());
    const std::string edited = FirstSteps(kStepCount) + kChooseEffect1;

    for (int k = 1; k <= kStepCount + 1; ++k) {
        SCOPED_TRACE(std::to_string(k) + " Ctrl+Z");
        Outcome r = Start(edited + Times(k, kTakeBack));
        const int back = std::max(kStepCount - k, 0);
        EXPECT_EQ(r.slots(), after[size_t(back)]);
        EXPECT_EQ(r.number("currentEffect"), kStepSlot[std::min(back, kStepCount - 1)]);
        EXPECT_EQ(r.history("back"), back);
        EXPECT_EQ(r.history("forward"), kStepCount - back);
        EXPECT_EQ(r.unsaved(), back > 0);
    }
    for (int k = 1; k <= kStepCount; ++k) {
        SCOPED_TRACE(std::to_string(k) + " put back");
        std::string script = edited + Times(kStepCount, kTakeBack);
        for (int i = 0; i < k; ++i) script += i % 2 ? kPutBackShifted : kPutBack;
        Outcome r = Start(script);
        EXPECT_EQ(r.slots(), after[size_t(k)]);
        EXPECT_EQ(r.number("currentEffect"), kStepSlot[k - 1]);
        EXPECT_EQ(r.unsaved(), true);
    }
    Outcome again = Start(edited + Times(kStepCount, kTakeBack) + Times(kStepCount + 1, kPutBack));
    EXPECT_EQ(again.slots(), after[kStepCount]) << "the edited bank";
    EXPECT_EQ(again.history("forward"), 0);
}

// A change after one Ctrl+Z drops the steps that could have been put back:
// Ctrl+Y then changes nothing, and Ctrl+Z walks back over the new change.
TEST_F(HistoryRun, ANewStrokeAfterCtrlZDropsTheRest) {
    const std::string newStroke = FirstSteps(kStepCount) + kChooseEffect1 + kTakeBack + Stroke(1, 60, 8, 90);
    Outcome stroked = Start(newStroke);
    EXPECT_EQ(stroked.history("back"), kStepCount);
    EXPECT_EQ(stroked.history("forward"), 0);
    Outcome putBack = Start(newStroke + kPutBack + kPutBackShifted);
    EXPECT_EQ(putBack.slots(), stroked.slots());
    EXPECT_EQ(putBack.history("forward"), 0);
    Outcome allBack = Start(newStroke + Times(kStepCount, kTakeBack));
    EXPECT_EQ(allBack.slots(), LoadedSlots());
    Outcome throughCopy = Start(newStroke + kTakeBack);
    EXPECT_EQ(throughCopy.slots(), Start(FirstSteps(kStepCount - 1)).slots()) << "the copy's step is gone";
}

// Ctrl+Z on a change to another effect than the current one makes that
// effect current and shows it as choosing it would, without playing it.
TEST_F(HistoryRun, TakingBackAChangeToAnotherEffectChoosesItSilently) {
    const std::string edited = FirstSteps(kStepCount) + kChooseEffect1;
    Outcome taken = Start(edited + kTakeBack, {"TWO.JUB"}, "taken.png");
    EXPECT_EQ(taken.number("currentEffect"), 1);
    Outcome chosen = Start(FirstSteps(kStepCount - 1) + kChooseEffect1 + "key 2\nwait 10\n", {"TWO.JUB"}, "chosen.png");
    ASSERT_EQ(taken.slots(), chosen.slots());
    pictures::Image a = pictures::ReadPng(Path("taken.png")), b = pictures::ReadPng(Path("chosen.png"));
    ASSERT_EQ(a.w, 640);
    EXPECT_TRUE(a.rgb == b.rgb) << "the screen after Ctrl+Z is not that of effect 2 chosen";
    EXPECT_EQ(taken.beeperLog, Start(edited).beeperLog) << "Ctrl+Z played something";
}

// A load starts a new history: nothing to take back or put back, and Ctrl+Z
// leaves the loaded bank as it is.
TEST_F(HistoryRun, ALoadEmptiesTheHistory) {
    fs::remove(Path("TWO.JUB"));
    scratch::WriteFile(Path("B.JUB"), kOtherBank);
    Outcome before = Start(Stroke(1, 100, 5, 60), {"NEW.JUB"});
    EXPECT_EQ(before.history("back"), 1);
    Outcome loaded = Start(Stroke(1, 100, 5, 60) + kOpenLoad + kLoadFirstRow + kTakeBack + kTakeBack, {"NEW.JUB"});
    Slots want(32);
    want[0] = {300, 400};
    EXPECT_EQ(loaded.slots(), want);
    EXPECT_EQ(loaded.state["bankFileName"].text, "B.JUB");
    EXPECT_EQ(loaded.history("back"), 0);
    EXPECT_EQ(loaded.history("forward"), 0);
    EXPECT_FALSE(loaded.unsaved());
}

// The unsaved mark follows the history: taking back every change since the
// bank was loaded or saved clears it, and taking back or putting back one
// more sets it.
TEST_F(HistoryRun, TheUnsavedMarkFollowsTheHistory) {
    struct Case { const char* name; std::string script; bool unsaved; };
    const std::string a = Stroke(1, 100, 5, 60), b = Stroke(2, 30, 4, 150);
    const Case cases[] = {
        {"two strokes", a + b, true},
        {"two strokes taken back", a + b + kTakeBack + kTakeBack, false},
        {"two strokes taken back, one put back", a + b + kTakeBack + kTakeBack + kPutBack, true},
        {"a stroke, the undo button", a + kUndoButton, false},
        {"a stroke, the undo button, Ctrl+Z", a + kUndoButton + kTakeBack, true},
        {"a stroke, a save", a + kSave, false},
        {"a stroke, a save, a stroke taken back", a + kSave + b + kTakeBack, false},
        {"a stroke, a save, Ctrl+Z", a + kSave + kTakeBack, true},
        {"a stroke, a save, Ctrl+Z, Ctrl+Y", a + kSave + kTakeBack + kPutBack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch::WriteFile(Path("TWO.JUB"), kBank);
        EXPECT_EQ(Start(c.script).unsaved(), c.unsaved);
    }
}

// A save that moves effects down over empty slots: the history follows
// them, so Ctrl+Z takes back the stroke where the effect now is.
TEST_F(HistoryRun, StepsFollowTheEffectsASaveMoves) {
    const std::string stroke = "key 3\nwait 10\n" + Stroke(1, 100, 5, 60) + kSave;
    auto run = [&](const std::string& more) {
        fs::remove(Path("NEW.JUB"));
        return Start(stroke + more, {"NEW.JUB"});
    };
    Outcome saved = run("");
    ASSERT_EQ(saved.number("currentEffect"), 0) << "the save moved effect 3 to effect 1";
    const Values stroked = saved.slots()[0];
    ASSERT_FALSE(stroked.empty());
    Outcome back = run(kTakeBack);
    EXPECT_EQ(back.slots(), Slots(32));
    EXPECT_TRUE(back.unsaved());
    Outcome forth = run(kTakeBack + kPutBack);
    EXPECT_EQ(forth.slots()[0], stroked);
    EXPECT_FALSE(forth.unsaved());
}

// A generated effect (f·2) is a step like any other: Ctrl+Z gives the
// effect back as it was, Ctrl+Y the generated one. Under -p it sounds once,
// as without -p, and its step taken back sounds the effect it gave back.
TEST_F(HistoryRun, AGeneratedEffectIsAStep) {
    Outcome generated = Start("key F2\nwait 10\n");
    const Values laser = generated.slots()[0];
    ASSERT_NE(laser, kEffect1);
    EXPECT_EQ(generated.history("back"), 1);
    Outcome back = Start("key F2\nwait 10\n" + kTakeBack);
    EXPECT_EQ(back.slots(), LoadedSlots());
    EXPECT_FALSE(back.unsaved());
    Outcome forth = Start("key F2\nwait 10\n" + kTakeBack + kPutBack);
    EXPECT_EQ(forth.slots()[0], laser);
    EXPECT_EQ(generated.heard(), Heard(laser));
    EXPECT_EQ(Start("key F2\nwait 10\n", {"TWO.JUB", "-p"}).heard(), Heard(laser)) << "played twice";
    EXPECT_EQ(Start("key F2\nwait 10\n" + kTakeBack, {"TWO.JUB", "-p"}).heard(), Heard(laser) + Heard(kEffect1));
}

// -p: every change sounds the current effect, as SPACE would, with no key.
TEST_F(HistoryRun, DashPPlaysEveryChange) {
    const std::string stroke = Stroke(1, 100, 5, 60);
    Outcome plain = Start(stroke);
    EXPECT_EQ(plain.heard(), Values{}) << "without -p a stroke is silent";
    const Values stroked = plain.slots()[0];
    Outcome copied = Start(kCopyOk);
    const Values appended = copied.slots()[0];
    ASSERT_EQ(appended.size(), 2 * kEffect1.size());

    struct Case { const char* name; std::string script; Values heard; };
    const Case cases[] = {
        {"a stroke", stroke, Heard(stroked)},
        {"a stroke's first click", "click 125 156\nwait 5\n", {}},
        {"the undo button", stroke + kUndoButton, Heard(stroked) + Heard(kEffect1)},
        {"Ctrl+Z, Ctrl+Y", stroke + kTakeBack + kPutBack, Heard(stroked) + Heard(kEffect1) + Heard(stroked)},
        {"the copy dialog's OK", kCopyOk, Heard(appended)},
        {"the copy dialog's Cancel", "click 16 186\nwait 20\nclick 76 224\nwait 20\n", {}},
        {"Ctrl+Z on effect 1 from effect 2", stroke + "key 2\nwait 10\n" + kTakeBack,
         Heard(stroked) + Heard(kEffect2) + Heard(kEffect1)},
        {"Ctrl+Z with nothing to take back", kTakeBack, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Start(c.script, {"TWO.JUB", "-p"}).heard(), c.heard);
    }
    EXPECT_EQ(Start(stroke, {"TWO.JUB", "/P"}).heard(), Heard(stroked));
}

// ---- Unsaved changes told while the quit question and the load list wait ----

namespace {

const char kQuitLine[] = "    変更が保存されていません";
const char kLoadLine[] = "    別のファイルを読み込むと保存していない変更は失われます";

}  // namespace

// The quit question (ESC, the quit button, the window's close) shows its
// line on row 24 while it waits, only when the bank has unsaved changes;
// a no clears it.
TEST_F(HistoryRun, TheQuitQuestionTellsOfUnsavedChanges) {
    struct Case { const char* name; std::string script; const char* row24; };
    const std::string a = Stroke(1, 100, 5, 60);
    const Case cases[] = {
        {"ESC, no change", "key ESC\nwait 5\n", ""},
        {"ESC after a stroke", a + "key ESC\nwait 5\n", kQuitLine},
        {"the quit button after a stroke", a + "click 64 224\nwait 5\n", kQuitLine},
        {"the window's close after a stroke", a + "close\nwait 5\n", kQuitLine},
        {"ESC after a stroke and a save", a + kSave + "key ESC\nwait 5\n", ""},
        {"ESC after a stroke taken back", a + kTakeBack + "key ESC\nwait 5\n", ""},
        {"ESC after a stroke, then n", a + "key ESC\nwait 5\nkey n\nwait 5\n", ""},
        {"ESC after a stroke, then a right click", a + "key ESC\nwait 5\nclick 600 30 right\nwait 5\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch::WriteFile(Path("TWO.JUB"), kBank);
        Outcome r = Start(c.script);
        EXPECT_EQ(r.row(24), c.row24);
    }
}

// A failed save leaves its longer message on row 24: the quit question's
// line stands there whole, with nothing of the message behind it, and a no
// leaves the row empty, in Japanese and in English.
TEST_F(HistoryRun, TheQuitQuestionsLineCoversALongerMessageBeforeIt) {
    // A folder under the backup's name: the save cannot move the old file there.
    fs::create_directory(Path("TWO.BAK"));
    const std::string failedSave = Stroke(1, 100, 5, 60) + kSave + "key ESC\nwait 5\n";
    struct Case { const char* name; std::vector<std::string> words; std::string more; std::string row24; };
    const Case cases[] = {
        {"the question", {"TWO.JUB"}, "", kQuitLine},
        {"the question answered no", {"TWO.JUB"}, "key n\nwait 5\n", ""},
        {"the question in English", {"TWO.JUB", "-e"}, "", "    Changes are not saved"},
        {"the question in English answered no", {"TWO.JUB", "-e"}, "key n\nwait 5\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Start(failedSave + c.more, c.words);
        ASSERT_TRUE(r.unsaved()) << "the save did not fail";
        EXPECT_EQ(r.row(24), c.row24);
    }
}

// The load list opened with unsaved changes says on row 24 that a load
// drops them, until it closes.
TEST_F(HistoryRun, TheLoadListTellsOfUnsavedChanges) {
    struct Case { const char* name; std::string script; const char* row24; };
    const std::string a = Stroke(1, 100, 5, 60);
    const Case cases[] = {
        {"no change", kOpenLoad, ""},
        {"after a stroke", a + kOpenLoad, kLoadLine},
        {"after a stroke and a save", a + kSave + kOpenLoad, ""},
        {"after a stroke, closed by a key", a + kOpenLoad + "key x\nwait 5\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch::WriteFile(Path("TWO.JUB"), kBank);
        Outcome r = Start(c.script);
        EXPECT_EQ(r.row(24), c.row24);
    }
}
