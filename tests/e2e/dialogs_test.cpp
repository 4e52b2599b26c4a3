// The block-operation dialogs end to end through the headless host: each
// dialog opened from its button, the speeds of its fields counted in frames,
// OK and Cancel with either button, the number input's digits, a window that
// cannot be opened, and closing the window while a dialog is open.
//
// Frames: a run ended by `--limit L` writes its state and screenshot at the
// L-th retrace, so they hold what the editor did before it. A change made
// right after retrace k shows from L = k + 1 on.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit.h"
#include "tests/headless_run.h"
#include "tests/pictures.h"
#include "tests/scratch.h"
#include "tests/state_json.h"

namespace fs = std::filesystem;

namespace {

using pictures::Box;
using pictures::Crop;
using pictures::Differences;
using pictures::DifferencesOutside;
using pictures::Drawn;
using pictures::Image;
using pictures::kWholeScreen;
using scratch::WriteFile;
using state_json::Numbers;
using state_json::Slots;
using Values = std::vector<int>;

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";

// ---- Outputs of a run ------------------------------------------------------------

// The bank's current effect and its three copies, as a --state file gives them.
struct Current {
    int effect = -1;
    Values slot, edit, undo;
};

Current CurrentOf(const std::string& state) {
    Current c;
    c.effect = state_json::Number(state, "currentEffect");
    std::vector<Values> slots = Slots(state);
    if (c.effect >= 0 && c.effect < int(slots.size())) c.slot = slots[c.effect];
    c.edit = Numbers(state, "editBuffer");
    c.undo = Numbers(state, "undoBuffer");
    return c;
}

Values Repeated(int count, int value) { return Values(count, value); }

// The state without the kit's call counts: what the bank, the screen's text
// and the pointer hold, which a cancelled dialog must leave as it found them
// (its attempt to open a window is a call of its own).
std::string Held(const std::string& state) { return state_json::PartWithout(state, "kitCalls"); }

// A bank file: a header of five lines, then each effect's comment line,
// values and 0.
std::string BankText(const std::vector<Values>& effects) {
    std::string t = ";\r\n; a bank of the dialogs' tests\r\n;\r\n;\r\n;\r\n";
    for (size_t i = 0; i < effects.size(); ++i) {
        t += "; effect " + std::to_string(i + 1) + "\r\n";
        for (int v : effects[i]) t += std::to_string(v) + "\r\n";
        t += "0\r\n\r\n";
    }
    return t;
}

// ---- Places on the screen ------------------------------------------------------------

// The edit buttons and the number input button, as the main panel draws them.
constexpr Box kCopyButton = {8, 178, 23, 193};
const char kClickCopy[] = "click 16 186\n";
const char kClickDelete[] = "click 40 186\n";
const char kClickReverse[] = "click 64 186\n";
const char kClickNumber[] = "click 40 262\n";
const char kClickUndo[] = "click 16 262\n";

// The copy dialog (origin 16, 116): its fields and buttons on the screen.
const char kCopyOk[] = "40 224";
const char kCopyCancel[] = "76 224";
// The rows of the e field's digits; the pointer held on the field below them.
constexpr Box kCopyEField = {60, 156, 92, 169};
constexpr int kCopyEPressY = 170;
// The delete / reverse dialog (origin 16, 116).
const char kDeleteCancel[] = "76 184";
// The number input (origin 8, 76): value field k on rows 77 + 10k to 84 + 10k.
const char kNumberOk[] = "32 286";
int ValueFieldY(int k) { return 80 + 10 * k; }

// The column of the graph's pixel of index i, and the rows a marker covers.
int IndexX(int i) { return 126 + 2 * i; }
// A row of the graph above every curve (values never reach level 171).
constexpr int kMarkRow = 85;

// ---- The fixture ----------------------------------------------------------------

struct Result {
    int status = -1;
    std::string out, err, state;
    Image shot;
};

// A frame by which start-up is over and a dialog opened by the script's
// first click stands still; the scripts of the frame counts wait 60 frames
// after that click.
constexpr int kSettled = 45;

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        dir_ = scratch_.path();
        ASSERT_TRUE(fs::exists(kHost)) << kHost;
        ASSERT_TRUE(fs::exists(pictures::kShippedPatterns)) << pictures::kShippedPatterns;
    }

    void Bank(const std::vector<Values>& effects) { WriteFile(dir_ / "T.JUB", BankText(effects)); }

    // The editor on T.JUB with the script; the state and the screenshot at
    // the end of the run (the limit, when given).
    Result Run(const std::string& script, int limit = 0, const std::vector<std::string>& options = {}) {
        fs::remove(dir_ / "state.json");
        fs::remove(dir_ / "end.png");
        std::vector<std::string> words = {"--state", "state.json", "--shot", "end.png"};
        if (limit) words.insert(words.end(), {"--limit", std::to_string(limit)});
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {"--", "T.JUB"});
        const headless_run::Result run = headless_run::RunScript(dir_, kHost, script, words);
        Result r;
        r.status = run.status;
        r.out = run.out;
        r.err = run.err;
        r.state = scratch::ReadFile(dir_ / "state.json");
        r.shot = pictures::ReadPng((dir_ / "end.png").string());
        return r;
    }
    // The smallest pool, in steps of 1000 bytes, that the editor starts in:
    // it leaves too little for any dialog's window.
    int SmallPool() {
        for (int pool = 30000; pool < 80000; pool += 1000) {
            Result r = Run("wait 5\n", 20, {"--pool", std::to_string(pool)});
            if (r.out.find("<hit any key>") == std::string::npos) return pool;
        }
        return 0;
    }

    // The frame at which the pointer, resting at `spot` since before `from`,
    // moved away: the pointer is drawn at its new place two retraces after
    // the poll that saw the movement, and the script's next command (the
    // press) comes with the poll after that, at the frame returned here.
    int PressFrame(const std::string& script, Box spot, int from) {
        std::vector<uint8_t> before = Crop(Run(script, from).shot, spot);
        for (int limit = from + 1; limit < from + 200; ++limit)
            if (Crop(Run(script, limit).shot, spot) != before) return limit - 1;
        ADD_FAILURE() << "the pointer never left " << spot.x1 << ", " << spot.y1;
        return 0;
    }

    // The screenshot of the last run against the golden one of that name.
    void ExpectGolden(const std::string& name) { EXPECT_EQ(pictures::AgainstGolden(dir_ / "end.png", name), ""); }

    scratch::Dir scratch_{"jube-dialogs"};
    fs::path dir_;
};

// A ramp of 30 values, so that the markers cross the curve.
Values Ramp() {
    Values v;
    for (int i = 0; i < 30; ++i) v.push_back(200 + 40 * i);
    return v;
}

// ---- Opening ------------------------------------------------------------------

struct OpenCase {
    const char* name;
    const char* click;
    Box window;
    Values rangeMarked;  // the first and last index of the range marker
    int point;           // the index of the point marker, -1 for none
    const char* cancel;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

const OpenCase kOpenCases[] = {
    {.name = "dialog_copy", .click = kClickCopy, .window = {12, 90, 107, 237}, .rangeMarked = {0, 29}, .point = 30,
     .cancel = kCopyCancel},
    {.name = "dialog_delete", .click = kClickDelete, .window = {12, 90, 107, 201}, .rangeMarked = {0, 29}, .point = -1,
     .cancel = kDeleteCancel},
    {.name = "dialog_reverse", .click = kClickReverse, .window = {12, 90, 107, 201}, .rangeMarked = {0, 29}, .point = -1,
     .cancel = kDeleteCancel},
    {.name = "dialog_number_input", .click = kClickNumber, .window = {4, 50, 119, 297}, .rangeMarked = {0, 19},
     .point = -1, .cancel = "88 286"},
};

class DialogOpens : public DialogsTest, public ::testing::WithParamInterface<OpenCase> {};

// Each dialog at its place with its title, fields and markers, as the
// reviewed golden screenshot shows it; Cancel then leaves the main screen as
// it was, the edit button drawn normal again.
TEST_P(DialogOpens, FromItsButtonAndCloses) {
    const OpenCase& c = GetParam();
    Bank({Ramp(), {1000, 2000}});
    // The click leaves the pointer on the button, under the window.
    const std::string button = std::string("move ") + (c.click + 6);
    Result before = Run(button + "wait 10\n", 0);
    ASSERT_TRUE(before.shot.IsScreen()) << before.err;

    Result open = Run(button + "wait 5\n" + c.click + "wait 20\n");
    ASSERT_TRUE(open.shot.IsScreen()) << open.err;
    ExpectGolden(c.name);

    // Outside the window the screen is the main screen, except for the
    // markers in the graph and the inverted copy button.
    const Box w = c.window;
    const Box graph = {125, 81, 635, 255};
    std::vector<Box> changed = {w, graph};
    if (c.click == kClickCopy) changed.push_back(kCopyButton);
    EXPECT_EQ(DifferencesOutside(open.shot, before.shot, changed), "");
    // The markers: planes 0 and 2 over the range, 0 and 1 over the point.
    auto colourAt = [](const Image& img, int x, int y) { return Crop(img, {x, y, x, y}); };
    const auto black = colourAt(before.shot, IndexX(0), kMarkRow);
    const auto range = colourAt(Drawn([] {
        GrcgSetColor(0xC0, 5);
        FillBox(0, 0, 0, 0);
    }), 0, 0);
    const auto point = colourAt(Drawn([] {
        GrcgSetColor(0xC0, 3);
        FillBox(0, 0, 0, 0);
    }), 0, 0);
    const int first = c.rangeMarked[0], last = c.rangeMarked[1];
    EXPECT_EQ(colourAt(open.shot, IndexX(first), kMarkRow), range);
    EXPECT_EQ(colourAt(open.shot, IndexX(last) + 1, kMarkRow), range);
    EXPECT_EQ(colourAt(open.shot, IndexX(last) + 2, kMarkRow), c.point == last + 1 ? point : black);
    if (c.point >= 0) {
        EXPECT_EQ(colourAt(open.shot, IndexX(c.point) + 1, kMarkRow), point);
    }
    EXPECT_EQ(Differences(open.shot, before.shot, {IndexX(last) + 4, 81, 635, 255}), "") << "the graph beyond the markers";
    // The copy button, the one edit button the window leaves in sight,
    // shows inverted while its dialog runs.
    if (c.click == kClickCopy) {
        Image inverted = Drawn([] {
            PutPattern(8, 178, 9);
            InvertBox(8, 178, 23, 193, 15);
        });
        EXPECT_EQ(Differences(open.shot, inverted, {8, 178, 11, 193}), "");
    }

    Result closed = Run(button + "wait 5\n" + c.click + "wait 20\nclick " + c.cancel + "\nwait 20\n" + button + "wait 10\n");
    EXPECT_EQ(Differences(closed.shot, before.shot, kWholeScreen), "") << "Cancel leaves the screen as it was";
    EXPECT_EQ(Held(closed.state), Held(before.state));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogOpens, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Speeds of the copy dialog's fields ---------------------------------------------

struct SpeedCase {
    const char* name;
    int start;        // e at the opening: the values of the effect
    int x;            // where the pointer holds the field
    const char* button;
    int period;       // frames from one repaint of the field to the next
    int amount;       // the change of each repaint
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

// The e field spans x 60-92: thirds end at x 70 and 81. Each change costs
// one frame (three in the right third) and the two retraces of hiding the
// pointer for the repaint.
const SpeedCase kSpeedCases[] = {
    {"LeftThirdThreeEveryThreeFrames", 100, 65, "left", 3, 3},
    {"MiddleThirdOneEveryThreeFrames", 100, 76, "left", 3, 1},
    {"RightThirdOneEveryElevenFrames", 100, 86, "left", 11, 1},
    {"LeftThirdAt250Reaches255AndStays", 250, 61, "left", 3, 3},
    {"RightButtonNeverBelowOne", 5, 65, "right", 3, -3},
};

class CopyFieldSpeed : public DialogsTest, public ::testing::WithParamInterface<SpeedCase> {
protected:
    // The e field showing v at rest: the copy dialog over an effect of v values.
    std::vector<uint8_t> FieldShowing(int v) {
        auto it = fields_.find(v);
        if (it != fields_.end()) return it->second;
        Bank({Repeated(v, 500)});
        return fields_[v] = Crop(Run(std::string(kClickCopy) + "wait 20\n").shot, kCopyEField);
    }
    std::map<int, std::vector<uint8_t>> fields_;
};

TEST_P(CopyFieldSpeed, CountedInFrames) {
    const SpeedCase& c = GetParam();
    const std::string script = std::string(kClickCopy) + "wait 60\nmove " + std::to_string(c.x) + " " +
                               std::to_string(kCopyEPressY) + "\ndown " + c.button + "\n";
    Bank({Repeated(c.start, 500)});
    const int press = PressFrame(script, {16, 186, 31, 201}, kSettled);
    ASSERT_GT(press, 0);
    for (int limit = press + 1; limit <= press + 36; ++limit) {
        int v = c.start + c.amount * ((limit - 1 - press) / c.period);
        v = v > 255 ? 255 : v < 1 ? 1 : v;
        Bank({Repeated(c.start, 500)});
        std::vector<uint8_t> shown = Crop(Run(script, limit).shot, kCopyEField);
        ASSERT_TRUE(shown == FieldShowing(v)) << "frame " << limit - 1 - press << " after the press: not " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Thirds, CopyFieldSpeed, ::testing::ValuesIn(kSpeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- OK and Cancel ---------------------------------------------------------------

// With its start values the copy dialog appends the effect to itself; OK
// works with either button.
TEST_F(DialogsTest, OkWithEitherButtonConfirms) {
    for (const char* button : {"left", "right"}) {
        Bank({{100, 200, 300}, {900}});
        Result r = Run(std::string(kClickCopy) + "wait 20\nclick " + kCopyOk + " " + button + "\nwait 20\n");
        Current c = CurrentOf(r.state);
        EXPECT_EQ(c.effect, 0) << button;
        EXPECT_EQ(c.slot, (Values{100, 200, 300, 100, 200, 300})) << button;
        EXPECT_EQ(c.edit, c.slot) << button;
        EXPECT_EQ(c.undo, (Values{100, 200, 300})) << button;
        EXPECT_EQ(Slots(r.state)[1], Values{900});
    }
}

// A press that starts on a field and is released over OK confirms.
TEST_F(DialogsTest, APressOnAFieldReleasedOverOkConfirms) {
    Bank({{100, 200, 300}});
    // e from 3 down to 1 in the left third, then released over OK: copy 1-1
    // before position 4.
    Result r = Run(std::string(kClickCopy) + "wait 20\nmove 65 170\ndown right\nwait 10\nmove " + kCopyOk +
                   "\nwait 5\nup right\nwait 20\n");
    EXPECT_EQ(CurrentOf(r.state).slot, (Values{100, 200, 300, 100}));
}

struct CancelCase {
    const char* name;
    const char* click;
    const char* cancel;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelAfterAnotherEffect : public DialogsTest, public ::testing::WithParamInterface<CancelCase> {};

// The effect number raised by one (right third: one step 11 frames after the
// press, released before the next), then Cancel: the previewed effect stays
// current, with the graph, its box, its comment, the edit buffer and the
// undo buffer all holding it, as if it had been chosen by its key; an undo
// right after changes nothing.
TEST_P(CancelAfterAnotherEffect, LeavesThatEffectCurrent) {
    const CancelCase& c = GetParam();
    const Values second = {3000, 2500, 2000, 1500, 1000};
    Bank({Ramp(), second, {700}});
    const std::string dialog = std::string(c.click) + "wait 20\nmove 86 130\ndown left\nwait 12\nup left\nwait 10\nclick " +
                               c.cancel + "\nwait 20\n";
    Result r = Run(dialog);
    Current now = CurrentOf(r.state);
    EXPECT_EQ(now.effect, 1);
    EXPECT_EQ(now.slot, second);
    EXPECT_EQ(now.edit, second);
    EXPECT_EQ(now.undo, second);

    Result chosen = Run(std::string("move ") + c.cancel + "\nwait 5\nkey 2\nwait 20\n");
    EXPECT_EQ(Differences(r.shot, chosen.shot, {124, 19, 639, 283}), "") << "graph and boxes";
    EXPECT_EQ(Differences(r.shot, chosen.shot, {0, 284, 639, 399}), "") << "comment panel";

    Result undone = Run(dialog + kClickUndo + "wait 20\n");
    Current after = CurrentOf(undone.state);
    EXPECT_EQ(after.effect, 1);
    EXPECT_EQ(after.slot, second);
    EXPECT_EQ(after.edit, second);
    EXPECT_EQ(after.undo, second);
    EXPECT_EQ(Slots(undone.state), Slots(r.state));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CancelAfterAnotherEffect,
                         ::testing::Values(CancelCase{.name = "CopyFrom", .click = kClickCopy, .cancel = kCopyCancel},
                                           CancelCase{.name = "DeleteNo", .click = kClickDelete, .cancel = kDeleteCancel},
                                           CancelCase{.name = "ReverseNo", .click = kClickReverse, .cancel = kDeleteCancel}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Undo after a dialog -------------------------------------------------------------

// Effect 1 drawn over with a stroke, then a dialog: the undo button right
// after it takes back what the undo buffer holds for the effect that is
// current then.
struct UndoCase {
    const char* name;
    const char* open;     // the dialog's button
    bool otherEffect;     // its effect number raised to 2 by a click on the field's right third
    const char* close;    // the button that closes it: OK or Cancel
    int current;          // the effect current after the undo
    Values first, second;  // effects 1 and 2 after the undo
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

const Values kOne = {1000, 1000, 1000, 1000, 1000};
const Values kStroked = {2560, 1664, 1024, 704, 448};  // a line from position 1, level 100, to 5, level 60
const Values kTwo = {3000, 2500, 2000, 1500, 1000};
const char kDeleteOk[] = "40 184";

const UndoCase kUndoCases[] = {
    // Cancelled on its own effect: the undo buffer still holds the effect
    // before the stroke.
    {.name = "CopyCancelledOnItsOwnEffect", .open = kClickCopy, .otherEffect = false, .close = kCopyCancel,
     .current = 0, .first = kOne, .second = kTwo},
    {.name = "DeleteCancelledOnItsOwnEffect", .open = kClickDelete, .otherEffect = false, .close = kDeleteCancel,
     .current = 0, .first = kOne, .second = kTwo},
    {.name = "ReverseCancelledOnItsOwnEffect", .open = kClickReverse, .otherEffect = false, .close = kDeleteCancel,
     .current = 0, .first = kOne, .second = kTwo},
    // The number input takes its undo point at the opening: the stroke stays.
    {.name = "NumberInputCancelled", .open = kClickNumber, .otherEffect = false, .close = "88 286", .current = 0,
     .first = kStroked, .second = kTwo},
    // Cancelled on effect 2: it is current with its undo buffer holding it,
    // so the undo changes nothing.
    {.name = "CopyCancelledOnAnotherEffect", .open = kClickCopy, .otherEffect = true, .close = kCopyCancel,
     .current = 1, .first = kStroked, .second = kTwo},
    {.name = "DeleteCancelledOnAnotherEffect", .open = kClickDelete, .otherEffect = true, .close = kDeleteCancel,
     .current = 1, .first = kStroked, .second = kTwo},
    {.name = "ReverseCancelledOnAnotherEffect", .open = kClickReverse, .otherEffect = true, .close = kDeleteCancel,
     .current = 1, .first = kStroked, .second = kTwo},
    // Confirmed on effect 2: the undo takes the operation back.
    {.name = "DeleteConfirmedOnAnotherEffect", .open = kClickDelete, .otherEffect = true, .close = kDeleteOk,
     .current = 1, .first = kStroked, .second = kTwo},
    {.name = "ReverseConfirmedOnAnotherEffect", .open = kClickReverse, .otherEffect = true, .close = kDeleteOk,
     .current = 1, .first = kStroked, .second = kTwo},
};

class UndoAfterTheDialog : public DialogsTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoAfterTheDialog, TakesBackWhatTheUndoBufferHolds) {
    const UndoCase& c = GetParam();
    Bank({kOne, kTwo});
    const std::string stroke = "click 125 156\nwait 2\nclick 133 196\nwait 2\n";
    const std::string raise = c.otherEffect ? "click 86 124\nwait 10\n" : "";
    const std::string dialog = std::string(c.open) + "wait 20\n" + raise + "click " + c.close + "\nwait 20\n";
    Result before = Run(stroke + "wait 10\n");
    ASSERT_EQ(Slots(before.state)[0], kStroked) << "the stroke";
    Result r = Run(stroke + dialog + kClickUndo + "wait 20\n");
    Current now = CurrentOf(r.state);
    EXPECT_EQ(now.effect, c.current);
    EXPECT_EQ(Slots(r.state)[0], c.first);
    EXPECT_EQ(Slots(r.state)[1], c.second);
    EXPECT_EQ(now.edit, now.slot);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, UndoAfterTheDialog, ::testing::ValuesIn(kUndoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The number input ----------------------------------------------------------------

// Holding the left button on the units digit of a value field: a tick of two
// frames, a step every third tick, after the two retraces of the hide.
TEST_F(DialogsTest, NumberInputUnitsStepsLandEightFramesApart) {
    Bank({Repeated(20, 1000)});
    const std::string script = std::string(kClickNumber) + "wait 60\nmove 97 80\ndown left\n";
    const int press = PressFrame(script, {40, 262, 55, 277}, kSettled);
    ASSERT_GT(press, 0);
    std::vector<int> steps;
    int last = 1000;
    for (int limit = press + 1; limit <= press + 26; ++limit) {
        Result r = Run(script, limit);
        int v = Numbers(r.state, "editBuffer")[0];
        if (v != last) steps.push_back(limit - 1 - press);
        last = v;
    }
    EXPECT_EQ(steps, (std::vector<int>{8, 16, 24}));
    EXPECT_EQ(last, 1003);
}

// One step of a value field held at x (from 1000), then OK.
struct DigitCase {
    int x;
    int value;
};

void PrintTo(const DigitCase& c, std::ostream* os) { *os << "x " << c.x << " gives " << c.value; }

class NumberInputDigit : public DialogsTest, public ::testing::WithParamInterface<DigitCase> {};

// The digit drawn under the pointer chooses the step: field 0 spans x 60-108
// and its five digit cells start at x 62, 70, 78, 86 and 94, eight pixels
// each; left and right of them the nearest cell counts.
TEST_P(NumberInputDigit, UnderThePointerChoosesTheStep) {
    const DigitCase& c = GetParam();
    Bank({{1000, 500}});
    Result r = Run(std::string(kClickNumber) + "wait 20\nmove " + std::to_string(c.x) + " 80\ndown left\nwait 10\nup left\n" +
                   "wait 10\nclick " + kNumberOk + "\nwait 20\n");
    Current now = CurrentOf(r.state);
    EXPECT_EQ(now.slot, (Values{c.value, 500}));
    EXPECT_EQ(now.edit, now.slot);
    EXPECT_EQ(now.undo, (Values{1000, 500}));
}

const DigitCase kDigitCases[] = {
    {.x = 61, .value = 11000},
    {.x = 62, .value = 11000},
    {.x = 69, .value = 11000},
    {.x = 70, .value = 2000},
    {.x = 77, .value = 2000},
    {.x = 78, .value = 1100},
    {.x = 85, .value = 1100},
    {.x = 86, .value = 1010},
    {.x = 93, .value = 1010},
    {.x = 94, .value = 1001},
    {.x = 95, .value = 1001},
    {.x = 101, .value = 1001},
    {.x = 107, .value = 1001},
};

INSTANTIATE_TEST_SUITE_P(Cells, NumberInputDigit, ::testing::ValuesIn(kDigitCases),
                         [](const auto& info) { return "x" + std::to_string(info.param.x); });

// Values 1-39 never stand in an effect: the units step raises 0 to 40 and
// lowers 40 to 0, which then ends the effect.
TEST_F(DialogsTest, NumberInputUnitsStepSkipsOneToThirtyNine) {
    const std::string hold = std::string(kClickNumber) + "wait 20\nmove 97 " + std::to_string(ValueFieldY(1)) + "\n";
    const std::string ok = std::string("wait 10\nclick ") + kNumberOk + "\nwait 20\n";
    Bank({{100}});
    Result up = Run(hold + "down left\nwait 10\nup left\n" + ok);
    EXPECT_EQ(CurrentOf(up.state).slot, (Values{100, 40}));

    Bank({{100, 40, 200}});
    Result down = Run(hold + "down right\nwait 10\nup right\n" + ok);
    EXPECT_EQ(CurrentOf(down.state).slot, Values{100});
    EXPECT_EQ(CurrentOf(down.state).undo, (Values{100, 40, 200})) << "the undo buffer holds the effect at the opening";
}

// "first" from 1 by the hundreds step to 101, then down by the units step to
// 100: the fields show positions 100-119 and the range marker covers them;
// the value field at the top now changes position 100.
TEST_F(DialogsTest, NumberInputFirstAtHundredMovesFieldsAndMarker) {
    Values effect;
    for (int i = 0; i < 120; ++i) effect.push_back(1000 + 10 * i);
    Bank({effect});
    const std::string first = std::string(kClickNumber) + "wait 20\nmove 12 80\ndown left\nwait 10\nup left\nwait 10\n" +
                              "move 30 80\ndown right\nwait 10\nup right\nwait 10\nmove 110 380\nwait 10\n";
    Result r = Run(first);
    ExpectGolden("dialog_number_first_100");
    auto colourAt = [&](int x) { return Crop(r.shot, {x, kMarkRow, x, kMarkRow}); };
    const auto black = Crop(r.shot, {300, kMarkRow, 300, kMarkRow});
    EXPECT_EQ(colourAt(IndexX(0)), black) << "the marker left positions 1-20";
    EXPECT_EQ(colourAt(IndexX(98) + 1), black);
    EXPECT_NE(colourAt(IndexX(99)), black);
    EXPECT_NE(colourAt(IndexX(118) + 1), black);
    EXPECT_EQ(colourAt(IndexX(119)), black);

    Result changed = Run(first + "move 97 80\ndown left\nwait 10\nup left\nwait 10\nclick " + kNumberOk + "\nwait 20\n");
    Values expected = effect;
    expected[99] += 1;
    EXPECT_EQ(CurrentOf(changed.state).slot, expected);
}

// Rep-x 3 on the selected value at position 2.
TEST_F(DialogsTest, NumberInputRepeatsTheSelectedValue) {
    Bank({{100, 500, 700}});
    // Field 1 selected by a change (500 -> 501) and back (501 -> 500); Rep-x
    // 1 -> 3 by its units digit, released after two steps.
    const std::string field1 = "move 97 " + std::to_string(ValueFieldY(1)) + "\n";
    Result r = Run(std::string(kClickNumber) + "wait 20\n" + field1 + "down left\nwait 10\nup left\nwait 10\n" + field1 +
                   "down right\nwait 10\nup right\nwait 10\nmove 44 175\ndown left\nwait 12\nup left\nwait 10\nclick " +
                   kNumberOk + "\nwait 20\n");
    EXPECT_EQ(CurrentOf(r.state).slot, (Values{100, 500, 500, 500, 700}));
}

// ---- Clicks on the fields ----------------------------------------------------------------

// Three presses on a field, each released before the hold's first step
// (a click holds the button one frame; a hold of the number input's digit
// steps first after three frames, of the copy field's right third after
// eleven), then OK. `press` is the button and the frames it is held (1
// when not given).
struct ClickCase {
    const char* name;
    Values effect;       // effect 1 at the opening
    const char* open;    // the dialog's button
    int x, y;            // where the presses land
    const char* press;   // one press, its release and a pause
    const char* ok;
    Values result;       // effect 1 after OK
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

const Values kFive = {100, 200, 300, 400, 500};
const ClickCase kClickCases[] = {
    {.name = "NumberUnitsDigitThreeClicks", .effect = {1000, 500}, .open = kClickNumber, .x = 97, .y = 80,
     .press = "left", .ok = kNumberOk, .result = {1003, 500}},
    {.name = "NumberTensDigitThreeClicks", .effect = {1000, 500}, .open = kClickNumber, .x = 86, .y = 80,
     .press = "left", .ok = kNumberOk, .result = {1030, 500}},
    {.name = "NumberUnitsDigitThreeRightClicks", .effect = {1000, 500}, .open = kClickNumber, .x = 97, .y = 80,
     .press = "right", .ok = kNumberOk, .result = {997, 500}},
    {.name = "NumberUnitsDigitThreePressesOfTwoFrames", .effect = {1000, 500}, .open = kClickNumber, .x = 97,
     .y = 80, .press = "left 2", .ok = kNumberOk, .result = {1003, 500}},
    // s from 1 to 4 in the right third: positions 4-5 copied before 6.
    {.name = "CopySFieldThreeClicks", .effect = kFive, .open = kClickCopy, .x = 86, .y = 150, .press = "left",
     .ok = kCopyOk, .result = {100, 200, 300, 400, 500, 400, 500}},
    // e from 5 to 2: positions 1-2 copied before 6.
    {.name = "CopyEFieldThreeRightClicks", .effect = kFive, .open = kClickCopy, .x = 86, .y = 170, .press = "right",
     .ok = kCopyOk, .result = {100, 200, 300, 400, 500, 100, 200}},
    // s from 1 to 4: positions 4-5 deleted.
    {.name = "DeleteSFieldThreeClicks", .effect = kFive, .open = kClickDelete, .x = 86, .y = 150, .press = "left",
     .ok = "40 184", .result = {100, 200, 300}},
    // e from 5 to 2: positions 1-2 reversed.
    {.name = "ReverseEFieldThreeRightClicks", .effect = kFive, .open = kClickReverse, .x = 86, .y = 170,
     .press = "right", .ok = "40 184", .result = {200, 100, 300, 400, 500}},
};

class AClickOnAField : public DialogsTest, public ::testing::WithParamInterface<ClickCase> {};

// Each click, released before the first step of a hold, is one step: three
// clicks move the field by three steps.
TEST_P(AClickOnAField, IsOneStep) {
    const ClickCase& c = GetParam();
    Bank({c.effect, {900}});
    const std::string press = c.press;
    const std::string button = press.substr(0, press.find(' '));
    const std::string held = press.find(' ') == std::string::npos ? "1" : press.substr(press.find(' ') + 1);
    const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
    std::string script = std::string(c.open) + "wait 20\nmove " + at + "\nwait 2\n";
    for (int i = 0; i < 3; ++i) script += "down " + button + "\nwait " + held + "\nup " + button + "\nwait 3\n";
    Result r = Run(script + "wait 10\nclick " + c.ok + "\nwait 20\n");
    EXPECT_EQ(CurrentOf(r.state).effect, 0);
    EXPECT_EQ(CurrentOf(r.state).slot, c.result);
    EXPECT_EQ(Slots(r.state)[1], Values{900});
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AClickOnAField, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A press on a field that leaves it before the first step and is released
// elsewhere is no click: the field keeps its value.
TEST_F(DialogsTest, APressDraggedOffAFieldBeforeItsFirstStepChangesNothing) {
    Bank({{1000, 500}});
    Result r = Run(std::string(kClickNumber) + "wait 20\nmove 97 80\nwait 2\ndown left\nwait 1\nmove 110 380\nwait 1\n" +
                   "up left\nwait 10\nclick " + kNumberOk + "\nwait 20\n");
    EXPECT_EQ(CurrentOf(r.state).slot, (Values{1000, 500}));
}

// ---- A window that cannot be opened ------------------------------------------------------

class NoRoomForTheWindow : public DialogsTest, public ::testing::WithParamInterface<const char*> {};

// "ウィンドウがオープンできません。" on row 24 until the next event, then
// cleared; nothing else changes. The button is held down meanwhile: its
// release is the next event (the number input is opened by the press, with
// its release still to come).
TEST_P(NoRoomForTheWindow, SaysSoUntilTheNextEvent) {
    Bank({Ramp()});
    const int pool = SmallPool();
    ASSERT_GT(pool, 0);
    const std::vector<std::string> small = {"--pool", std::to_string(pool)};
    const std::string spot = std::string("move ") + (GetParam() + 6);
    const std::string press = spot + "wait 5\ndown left\nwait 20\n";
    Result before = Run(spot + "wait 20\n", 0, small);
    Result asked = Run(press, 0, small);
    Result released = Run(press + "up left\nwait 20\n", 0, small);
    Result moved = Run(press + "up left\nwait 20\nmove 600 390\nwait 10\n" + spot + "wait 20\n", 0, small);

    const Image message = Drawn([] {
        GrcgSetColor(0xC0, 14);
        FillBox(0, 384, 639, 399);
        // "ウィンドウがオープンできません。"
        PutText(4, 24, "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5"
                       "\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42", 1);
    });
    EXPECT_EQ(Differences(asked.shot, message, {0, 384, 639, 399}), "") << "the message on row 24";
    // No window and no marker; the pointer is hidden while the message waits,
    // and an edit button shows inverted.
    EXPECT_EQ(DifferencesOutside(asked.shot, before.shot, {{8, 178, 71, 277}, {0, 384, 639, 399}}), "")
        << "nothing but the message";
    EXPECT_EQ(Differences(released.shot, before.shot, {0, 384, 639, 399}), "") << "the release clears the message";
    EXPECT_EQ(Differences(moved.shot, before.shot, kWholeScreen), "") << "and the screen is as it was";
    EXPECT_EQ(Held(moved.state), Held(before.state));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, NoRoomForTheWindow, ::testing::Values(kClickCopy, kClickDelete, kClickNumber),
                         [](const auto& info) {
                             return std::string(info.param == kClickCopy     ? "Copy"
                                                : info.param == kClickDelete ? "Delete"
                                                                             : "NumberInput");
                         });

// ---- Closing the window --------------------------------------------------------------------

// A close while a dialog is open cancels it (the previewed effect stays
// current) and then asks the quit question: 'n' goes on, 'y' leaves.
TEST_F(DialogsTest, CloseCancelsTheDialogThenAsksToQuit) {
    const Values second = {3000, 2500, 2000};
    Bank({Ramp(), second});
    const std::string dialog = std::string(kClickCopy) + "wait 20\nmove 86 130\ndown left\nwait 12\nup left\nwait 10\n";
    Result no = Run(dialog + "close\nwait 20\nkey n\nwait 20\nmove 300 390\nwait 10\n");
    EXPECT_EQ(no.status, 124) << "the editor goes on after 'n'";
    Current now = CurrentOf(no.state);
    EXPECT_EQ(now.effect, 1);
    EXPECT_EQ(now.edit, second);
    EXPECT_EQ(now.undo, second);
    Result chosen = Run("key 2\nwait 20\nmove 300 390\nwait 10\n");
    EXPECT_EQ(Differences(no.shot, chosen.shot, kWholeScreen), "") << "the dialog is gone";

    Result yes = Run(dialog + "close\nwait 20\nkey y\nwait 20\n");
    EXPECT_EQ(yes.status, 0) << "'y' answers the quit question";
    EXPECT_EQ(CurrentOf(yes.state).effect, 1);

    Result twice = Run(dialog + "close\nwait 20\nclose\nwait 20\n");
    EXPECT_EQ(twice.status, 0) << "a second close answers yes";
}

// A close while a field is held ends the hold and the dialog as Cancel (the
// values changed in the fields are thrown away); 'y' then answers the quit
// question, which could not come while the hold went on.
TEST_F(DialogsTest, CloseDuringAHoldCancelsTheDialog) {
    const std::string close = "wait 30\nclose\nwait 20\nkey y\nwait 20\n";
    Bank({Repeated(20, 1000)});
    Result number = Run(std::string(kClickNumber) + "wait 20\nmove 97 80\ndown left\n" + close);
    EXPECT_EQ(number.status, 0);
    Current now = CurrentOf(number.state);
    EXPECT_EQ(now.slot, Repeated(20, 1000));
    EXPECT_EQ(now.edit, Repeated(20, 1000));

    Result copy = Run(std::string(kClickCopy) + "wait 20\nmove 65 170\ndown left\n" + close);
    EXPECT_EQ(copy.status, 0);
    EXPECT_EQ(CurrentOf(copy.state).slot, Repeated(20, 1000)) << "nothing was copied";
}

// An effect of 255 values: its ending 0 stands at position 256.
Values Full() {
    Values full;
    for (int i = 0; i < 255; ++i) full.push_back(100 + i);
    return full;
}

// A button held on (x, y) for `frames` frames, then a pause.
std::string Hold(int x, int y, const char* button, int frames) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\ndown " + button + "\nwait " +
           std::to_string(frames) + "\nup " + button + "\nwait 10\n";
}

// The number input's first: 1 -> 201 by hundreds, -> 231 by tens, -> 237 by
// units; each hold stops at the limit.
const std::string kFirstTo237 = Hold(12, 80, "left", 60) + Hold(20, 80, "left", 60) + Hold(30, 80, "left", 80);

// Position 256 (index 255) holds the ending 0 of a full effect for good: its
// value field does not change, and Rep-x on position 255 (selected by a
// change and its undoing) pushes nothing into it.
TEST_F(DialogsTest, NumberInputNeverChangesPosition256) {
    const Values full = Full();
    Bank({full});
    const std::string first237 = std::string(kClickNumber) + "wait 20\n" + kFirstTo237;
    const std::string ok = std::string("click ") + kNumberOk + "\nwait 20\n";
    Result held = Run(first237 + Hold(97, ValueFieldY(19), "left", 30) + ok);
    EXPECT_EQ(CurrentOf(held.state).slot, full);
    EXPECT_EQ(CurrentOf(held.state).edit, full);

    const std::string repeated = first237 + Hold(97, ValueFieldY(18), "left", 10) + Hold(97, ValueFieldY(18), "right", 10) +
                                 Hold(44, 175, "left", 30);
    Result shown = Run(repeated + "move 110 380\nwait 10\n");
    ExpectGolden("dialog_number_position_256");
    Result r = Run(repeated + ok);
    EXPECT_EQ(CurrentOf(r.state).slot, full);
}

// The delete and reverse buttons open their own operation: with the start
// values the whole effect is deleted, or reversed.
TEST_F(DialogsTest, DeleteAndReverseWithTheirStartValues) {
    Bank({{100, 200, 300}, {900}});
    Result deleted = Run(std::string(kClickDelete) + "wait 20\nclick 40 184\nwait 20\n");
    EXPECT_EQ(CurrentOf(deleted.state).slot, Values{});
    EXPECT_EQ(CurrentOf(deleted.state).undo, (Values{100, 200, 300}));
    Result reversed = Run(std::string(kClickReverse) + "wait 20\nclick 40 184\nwait 20\n");
    EXPECT_EQ(CurrentOf(reversed.state).slot, (Values{300, 200, 100}));
    EXPECT_EQ(CurrentOf(reversed.state).edit, (Values{300, 200, 100}));
    EXPECT_EQ(Slots(reversed.state)[1], Values{900});
}

// ---- Typing in the dialogs -------------------------------------------------------------

// The pointer resting on a place, then keys typed there: each character of
// `digits` as its own key.
std::string On(const char* at) { return std::string("move ") + at + "\nwait 2\n"; }
std::string Keys(const std::string& keys) {
    std::string s;
    for (char c : keys) s += std::string("key ") + c + "\n";
    return s;
}
const char kReturn[] = "key RETURN\nwait 20\n";
const char kEsc[] = "key ESC\nwait 20\n";

// The fields of the copy dialog, and of the delete / reverse one (the same
// places for No., s and e), where the pointer rests on them.
const char kFrom[] = "80 124", kS[] = "80 144", kE[] = "80 164", kTo[] = "80 184", kX[] = "80 204";
const char kNo[] = "80 124";
// Inside the window on no field and no button.
const char kCopyBlank[] = "30 228";
// The digits' rows of field i of those dialogs.
Box FieldDigits(int i) { return {60, 116 + 20 * i, 92, 129 + 20 * i}; }
// A place off every window, the pointer out of all crops.
const char kAway[] = "move 110 380\nwait 10\n";

struct TypedCase {
    const char* name;
    const char* open;
    std::string keys;  // what the pointer and the keys do in the dialog
    const char* close;  // RETURN or ESC
    Values first, second;  // effects 1 and 2 after it
    int current;
    Values effect = kFive;  // effect 1 at the opening
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

const Values kTwoValues = {900, 800};
Values Appended(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Values Twelve() {
    Values v;
    for (int i = 1; i <= 12; ++i) v.push_back(100 * i);
    return v;
}

// Effect 1 (kFive unless told), effect 2 {900, 800}, effect 3 {3000}, the
// rest empty.
const TypedCase kTypedCases[] = {
    // The copy dialog's start values append effect 1 to itself.
    {.name = "CopyFrom", .open = kClickCopy, .keys = On(kFrom) + Keys("3"), .close = kReturn,
     .first = Appended(kFive, {3000}), .second = kTwoValues, .current = 0},
    {.name = "CopyS", .open = kClickCopy, .keys = On(kS) + Keys("4"), .close = kReturn,
     .first = Appended(kFive, {400, 500}), .second = kTwoValues, .current = 0},
    {.name = "CopyE", .open = kClickCopy, .keys = On(kE) + Keys("2"), .close = kReturn,
     .first = Appended(kFive, {100, 200}), .second = kTwoValues, .current = 0},
    {.name = "CopyToAndX", .open = kClickCopy, .keys = On(kTo) + Keys("2") + On(kX) + Keys("1"), .close = kReturn,
     .first = kFive, .second = Appended(kFive, kTwoValues), .current = 1},
    {.name = "CopyX", .open = kClickCopy, .keys = On(kX) + Keys("3"), .close = kReturn,
     .first = {100, 200, 100, 200, 300, 400, 500, 300, 400, 500}, .second = kTwoValues, .current = 0},
    // Digits typed one after another on one field make one number.
    {.name = "CopyETwoDigits", .open = kClickCopy, .keys = On(kE) + Keys("10"), .close = kReturn,
     .first = Appended(Twelve(), {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}), .second = kTwoValues,
     .current = 0, .effect = Twelve()},
    // BS takes the last digit off the value: 5 becomes nothing, held at 1.
    {.name = "CopyEBs", .open = kClickCopy, .keys = On(kE) + "key BS\n", .close = kReturn,
     .first = Appended(kFive, {100}), .second = kTwoValues, .current = 0},
    // 12 typed, the last digit taken off, then 0: 10.
    {.name = "CopyEDigitsAndBs", .open = kClickCopy, .keys = On(kE) + Keys("12") + "key BS\n" + Keys("0"),
     .close = kReturn, .first = Appended(Twelve(), {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}),
     .second = kTwoValues, .current = 0, .effect = Twelve()},
    // The pointer gone off the field and back: the next digit starts anew.
    {.name = "CopyXAnewAfterThePointerLeft", .open = kClickCopy,
     .keys = On(kX) + Keys("1") + On(kE) + On(kX) + Keys("2"), .close = kReturn,
     .first = {100, 100, 200, 300, 400, 500, 200, 300, 400, 500}, .second = kTwoValues, .current = 0},
    // A press ends it too.
    {.name = "CopyXAnewAfterAPress", .open = kClickCopy,
     .keys = On(kX) + Keys("1") + "down left\nwait 1\nup left\nwait 2\n" + Keys("2"), .close = kReturn,
     .first = {100, 100, 200, 300, 400, 500, 200, 300, 400, 500}, .second = kTwoValues, .current = 0},
    // Letters, blanks, digits with CTRL or GRPH held and digits off the
    // fields change nothing.
    {.name = "CopyOtherKeysChangeNothing", .open = kClickCopy,
     .keys = On(kS) + "key a\nkey SPACE\nkey 4 ctrl\nkey 4 grph\n" + On(kCopyBlank) + Keys("4"), .close = kReturn,
     .first = Appended(kFive, kFive), .second = kTwoValues, .current = 0},
    {.name = "CopyEscCancels", .open = kClickCopy, .keys = On(kS) + Keys("4"), .close = kEsc, .first = kFive,
     .second = kTwoValues, .current = 0},
    // Cancel after a preview leaves the previewed effect current.
    {.name = "CopyEscAfterFromTyped", .open = kClickCopy, .keys = On(kFrom) + Keys("2"), .close = kEsc,
     .first = kFive, .second = kTwoValues, .current = 1},
    {.name = "DeleteNo", .open = kClickDelete, .keys = On(kNo) + Keys("2"), .close = kReturn, .first = kFive,
     .second = {}, .current = 1},
    {.name = "DeleteS", .open = kClickDelete, .keys = On(kS) + Keys("3"), .close = kReturn, .first = {100, 200},
     .second = kTwoValues, .current = 0},
    {.name = "DeleteE", .open = kClickDelete, .keys = On(kE) + Keys("2"), .close = kReturn, .first = {300, 400, 500},
     .second = kTwoValues, .current = 0},
    {.name = "DeleteEscCancels", .open = kClickDelete, .keys = On(kS) + Keys("3"), .close = kEsc, .first = kFive,
     .second = kTwoValues, .current = 0},
    {.name = "ReverseSAndE", .open = kClickReverse, .keys = On(kS) + Keys("2") + On(kE) + Keys("4"), .close = kReturn,
     .first = {100, 400, 300, 200, 500}, .second = kTwoValues, .current = 0},
    {.name = "ReverseNoAndE", .open = kClickReverse, .keys = On(kNo) + Keys("2") + On(kE) + Keys("2"),
     .close = kReturn, .first = kFive, .second = {800, 900}, .current = 1},
    {.name = "ReverseEscCancels", .open = kClickReverse, .keys = On(kS) + Keys("2"), .close = kEsc, .first = kFive,
     .second = kTwoValues, .current = 0},
};

class TypedIntoAField : public DialogsTest, public ::testing::WithParamInterface<TypedCase> {};

// Digits typed over a field set it; RETURN is OK and ESC Cancel.
TEST_P(TypedIntoAField, SetsItAndReturnConfirms) {
    const TypedCase& c = GetParam();
    Bank({c.effect, kTwoValues, {3000}});
    Result r = Run(std::string(c.open) + "wait 20\n" + c.keys + c.close);
    Current now = CurrentOf(r.state);
    EXPECT_EQ(Slots(r.state)[0], c.first);
    EXPECT_EQ(Slots(r.state)[1], c.second);
    EXPECT_EQ(Slots(r.state)[2], Values{3000});
    EXPECT_EQ(now.effect, c.current);
    EXPECT_EQ(now.edit, now.slot);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TypedIntoAField, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    const char* open;
    std::vector<const char*> fields;  // where each field is
    std::vector<int> upper;           // its upper limit
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class TypedBeyondTheLimits : public DialogsTest, public ::testing::WithParamInterface<LimitCase> {};

// A number above a field's limit stands at the limit, and 0 at 1: each field
// shows what a field at rest showing that number shows (e at the opening of
// the copy dialog over an effect of 255 values, or 1; From over effect 32).
TEST_P(TypedBeyondTheLimits, StandAtTheLimits) {
    const LimitCase& c = GetParam();
    Bank({Repeated(255, 500)});
    const std::vector<uint8_t> at255 = Crop(Run(std::string(kClickCopy) + "wait 20\n" + kAway).shot, FieldDigits(2));
    const std::vector<uint8_t> at32 = Crop(Run(std::string("key w\nwait 20\n") + kClickCopy + "wait 20\n" + kAway).shot,
                                           FieldDigits(0));
    const std::vector<uint8_t> at1 = Crop(Run(std::string(kClickCopy) + "wait 20\n" + kAway).shot, FieldDigits(1));
    Bank({kFive, kTwoValues});
    std::string high = std::string(c.open) + "wait 20\n", low = high;
    for (const char* at : c.fields) {
        high += On(at) + Keys("999");
        low += On(at) + Keys("0");
    }
    Result highs = Run(high + kAway), lows = Run(low + kAway);
    for (size_t i = 0; i < c.fields.size(); ++i) {
        EXPECT_TRUE(Crop(highs.shot, FieldDigits(int(i))) == (c.upper[i] == 32 ? at32 : at255)) << "field " << i;
        EXPECT_TRUE(Crop(lows.shot, FieldDigits(int(i))) == at1) << "field " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TypedBeyondTheLimits,
                         ::testing::Values(LimitCase{.name = "Copy", .open = kClickCopy, .fields = {kFrom, kS, kE, kTo, kX},
                                                     .upper = {32, 255, 255, 32, 255}},
                                           LimitCase{.name = "Delete", .open = kClickDelete, .fields = {kNo, kS, kE},
                                                     .upper = {32, 255, 255}},
                                           LimitCase{.name = "Reverse", .open = kClickReverse, .fields = {kNo, kS, kE},
                                                     .upper = {32, 255, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The range marker follows a typed s and e as it follows a held field: over
// indices 2-3 after s 3 and e 4.
TEST_F(DialogsTest, TheRangeMarkerFollowsTypedPositions) {
    Bank({Ramp()});
    Result r = Run(std::string(kClickDelete) + "wait 20\n" + On(kS) + Keys("3") + On(kE) + Keys("4") + kAway);
    Result opened = Run(std::string(kClickDelete) + "wait 20\n" + kAway);
    auto colourAt = [](const Image& img, int x) { return Crop(img, {x, kMarkRow, x, kMarkRow}); };
    const auto black = colourAt(opened.shot, 300);
    const auto marked = colourAt(opened.shot, IndexX(0));
    ASSERT_NE(marked, black);
    EXPECT_EQ(colourAt(r.shot, IndexX(1) + 1), black);
    EXPECT_EQ(colourAt(r.shot, IndexX(2)), marked);
    EXPECT_EQ(colourAt(r.shot, IndexX(3) + 1), marked);
    EXPECT_EQ(colourAt(r.shot, IndexX(4)), black);
    EXPECT_EQ(colourAt(r.shot, IndexX(29)), black);
}

struct NumberCase {
    const char* name;
    std::string keys;
    const char* close;
    Values result;  // effect 1 after it, from {1000, 500, 700}
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

const char kNumberBlank[] = "20 130";  // inside the window on no field
const char kFirstUnits[] = "click 30 80\nwait 10\n";  // first up by one
const char kField1Units[] = "click 97 90\nwait 10\n";  // value field 1 up by one, and selected

const NumberCase kNumberCases[] = {
    {.name = "ThreeDigits", .keys = Keys("523"), .close = kReturn, .result = {523, 500, 700}},
    {.name = "AboveTheLimit", .keys = Keys("40000"), .close = kReturn, .result = {32000, 500, 700}},
    {.name = "AboveTheLimitThenBs", .keys = Keys("40000") + "key BS\n", .close = kReturn, .result = {3200, 500, 700}},
    // 1-39 is no value: it is taken as 40, as counting up from 0 gives.
    {.name = "OneDigitIsForty", .keys = Keys("7"), .close = kReturn, .result = {40, 500, 700}},
    {.name = "ThirtyNineIsForty", .keys = Keys("39"), .close = kReturn, .result = {40, 500, 700}},
    {.name = "ThirtyNineThenADigit", .keys = Keys("390"), .close = kReturn, .result = {390, 500, 700}},
    {.name = "ZeroEndsTheEffect", .keys = Keys("0"), .close = kReturn, .result = {}},
    // BS takes digits off the value shown.
    {.name = "Bs", .keys = "key BS\n", .close = kReturn, .result = {100, 500, 700}},
    {.name = "BsTwiceLeavesTenHeldAtForty", .keys = "key BS\nkey BS\n", .close = kReturn, .result = {40, 500, 700}},
    {.name = "BsToNothingIsZero", .keys = "key BS\nkey BS\nkey BS\nkey BS\nkey BS\n", .close = kReturn,
     .result = {}},
    {.name = "BsThenADigit", .keys = "key BS\n" + Keys("5"), .close = kReturn, .result = {1005, 500, 700}},
    {.name = "EscCancels", .keys = Keys("523"), .close = kEsc, .result = {1000, 500, 700}},
    // A press ends what was typed: the next digit starts anew.
    {.name = "APressEndsTheNumber", .keys = Keys("52") + "click " + kNumberBlank + "\nwait 5\n" + Keys("600"),
     .close = kReturn, .result = {600, 500, 700}},
    // The digits go to the selected field, wherever the pointer is.
    {.name = "IntoTheSelectedField", .keys = kField1Units + std::string(On("100 300")) + Keys("250"), .close = kReturn,
     .result = {1000, 250, 700}},
    // With first at 2 the selected field shows position 2.
    {.name = "AfterTheWindowMoved", .keys = kFirstUnits + Keys("600"), .close = kReturn, .result = {1000, 600, 700}},
    {.name = "OtherKeysChangeNothing", .keys = "key a\nkey SPACE\nkey 5 ctrl\nkey 5 grph\n", .close = kReturn,
     .result = {1000, 500, 700}},
};

class TypedIntoTheNumberInput : public DialogsTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(TypedIntoTheNumberInput, ReplacesTheSelectedValue) {
    const NumberCase& c = GetParam();
    Bank({{1000, 500, 700}});
    Result r = Run(std::string(kClickNumber) + "wait 20\n" + c.keys + c.close);
    Current now = CurrentOf(r.state);
    EXPECT_EQ(now.slot, c.result);
    EXPECT_EQ(now.edit, now.slot);
    EXPECT_EQ(now.undo, (Values{1000, 500, 700}));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TypedIntoTheNumberInput, ::testing::ValuesIn(kNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// While 1-39 is typed the selected field shows the digits typed, as the
// reviewed screenshot has it; a press then shows the 40 that the field
// holds, as a field at rest holding 40 shows it.
TEST_F(DialogsTest, NumberInputShowsOneToThirtyNineAsTyped) {
    const Box field0 = {60, 76, 108, 85};
    Bank({{1000, 500, 700}});
    Result typed = Run(std::string(kClickNumber) + "wait 20\n" + Keys("3") + kAway);
    ExpectGolden("dialog_number_typed_3");
    Result pressed = Run(std::string(kClickNumber) + "wait 20\n" + Keys("3") + "click " + kNumberBlank + "\nwait 5\n" + kAway);
    Bank({{40, 500, 700}});
    Result forty = Run(std::string(kClickNumber) + "wait 20\n" + kAway);
    EXPECT_TRUE(Crop(pressed.shot, field0) == Crop(forty.shot, field0));
    EXPECT_FALSE(Crop(typed.shot, field0) == Crop(forty.shot, field0));
}

// The value field of position 256 takes no typed digit: field 19 selected
// at position 20 (a click up and one down), then first moved to 237.
TEST_F(DialogsTest, NumberInputTypesNothingIntoPosition256) {
    const Values full = Full();
    Bank({full});
    const std::string select19 = "click 97 " + std::to_string(ValueFieldY(19)) + "\nwait 10\nclick 97 " +
                                 std::to_string(ValueFieldY(19)) + " right\nwait 10\n";
    Result r = Run(std::string(kClickNumber) + "wait 20\n" + select19 + kFirstTo237 + Keys("5") + "key BS\n" + Keys("7") +
                   kReturn);
    EXPECT_EQ(CurrentOf(r.state).slot, full);
    EXPECT_EQ(CurrentOf(r.state).edit, full);
    Result before = Run(std::string(kClickNumber) + "wait 20\n" + select19 + kFirstTo237 + kReturn);
    EXPECT_EQ(Held(r.state), Held(before.state));
}

}  // namespace
