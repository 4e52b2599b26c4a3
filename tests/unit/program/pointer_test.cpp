// The input poll and the mouse pointer: the block saved under the pointer at
// the screen's edges, the hide count, the bits of mouse events, and the quit
// question.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/events.h"
#include "core/pointer.h"
#include "core/program_state.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "tests/pictures.h"
#include "tests/scratch.h"

namespace {

using pictures::PixelAt;

constexpr int kNormalColour = 9;    // pattern 63, the pointer
constexpr int kQuestionColour = 5;  // pattern 62, while the quit question waits

// A pattern file of 64 patterns of 16 x 16: 62 and 63 wholly opaque in their
// colours, all others transparent.
std::string PointerPatterns() {
    std::string f(32, '\0');
    f.replace(0, 5, "BFNT\x1A");
    f[5] = 0x03;  // 16 colours, no palette
    auto le16 = [&](int at, int v) { f[at] = char(v & 0xFF); f[at + 1] = char(v >> 8); };
    le16(8, 16);
    le16(10, 16);
    le16(14, 63);
    for (int n = 0; n < 64; ++n) {
        int c = n == 63 ? kNormalColour : n == 62 ? kQuestionColour : 0;
        f += std::string(128, char(c << 4 | c));
    }
    return f;
}

// A host on the virtual clock. While the quit question is up, each poll that
// finds nothing brings the next arrival, after the check of the waiting
// question; a question still up after the last arrival ends on the quit
// request, and says so.
struct QuestionHost : KitHost {
    std::vector<std::function<void()>> arrivals;
    std::function<void()> check;
    size_t next = 0;
    int overrun = 0;
    void Idle() override {
        if (QuitQuestionUp()) {
            if (next < arrivals.size()) {
                if (check) check();
                arrivals[next++]();
            } else if (++overrun == 100) {
                QuitRequest = 1;
            } else if (overrun > 1000) {
                std::fputs("the quit question does not end on the quit request\n", stderr);
                std::abort();
            }
        }
        RunToNextRetrace();
    }
    void WaitRetrace() override { RunToNextRetrace(); }
};

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        gMachine.reset();
        ResetInputServices();
        ResetPatterns();
        PoolReset(kDefaultPoolBytes);
        ResetProgramState();
        QuitRequest = 0;
        CloseRequest = 0;
        GraphicsStart();
        MouseInit();
        MouseStart(1);
        MouseRange(0, 0, 639, 399);
        std::string path = dir_.path() + "/pointer.BFT";
        scratch::WriteFile(path, PointerPatterns());
        ASSERT_EQ(LoadPatternFile(path.c_str()), 64);
    }
    void TearDown() override {
        SetKitHost(nullptr);
        MouseStop();
        ResetPatterns();
        ResetProgramState();
        PoolReset(kDefaultPoolBytes);
        QuitRequest = 0;
        CloseRequest = 0;
    }

    // The mouse device at (x, y) with these buttons, as the host reports it.
    static void Mouse(int x, int y, int buttons) {
        gMachine.mouse.set(x, y);
        gMachine.mouse.buttons = uint8_t(buttons);
    }
    static void Buttons(int buttons) { gMachine.mouse.buttons = uint8_t(buttons); }
    // The first poll: the pointer placed and shown at (x, y).
    static void PlaceAt(int x, int y) {
        MouseMoveTo(x, y);
        EXPECT_EQ(PollEvent(), 0);
    }
    // Every plane byte different from its neighbours, so that a restored
    // block shows where it came from.
    static void FillBusy() {
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i < 32000; ++i) gMachine.gvram.drawn(q)[i] = uint8_t((i * 37 + q * 91) ^ (i >> 4));
    }
    static std::vector<uint8_t> Screen() {
        std::vector<uint8_t> s;
        for (int q = 0; q < 4; ++q) s.insert(s.end(), gMachine.gvram.drawn(q), gMachine.gvram.drawn(q) + 32000);
        return s;
    }
    // Whether the 16 x 16 pointer of colour c covers the screen at (x, y),
    // clipped at the edges.
    static bool PointerDrawnAt(int x, int y, int c) {
        for (int dy = 0; dy < 16 && y + dy < 400; ++dy)
            for (int dx = 0; dx < 16 && x + dx < 640; ++dx)
                if (PixelAt(x + dx, y + dy) != c) return false;
        return true;
    }

    scratch::Dir dir_{"jube-pointer"};
    QuestionHost host_;
};

struct BlockCase {
    int x, y;
    int column, line;  // the saved block's first byte column and line
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.x << "," << c.y; }

// The pointer at (x, y) saves the screen under it, 3 bytes x 16 lines; hiding
// it puts back exactly that block and nothing else.
TEST_F(PointerTest, TheSavedBlockStaysInsideTheScreen) {
    const BlockCase cases[] = {
        {0, 0, 0, 0},       {615, 383, 76, 383}, {616, 384, 77, 384}, {617, 385, 77, 384},
        {639, 399, 77, 384}, {100, 385, 12, 384}, {617, 10, 77, 10},   {7, 384, 0, 384},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        Pointer = {};
        FillBusy();
        std::vector<uint8_t> before = Screen();
        PlaceAt(c.x, c.y);
        EXPECT_TRUE(PointerDrawnAt(c.x, c.y, kNormalColour));
        // A screen of colour 0 everywhere, then the block comes back.
        for (int q = 0; q < 4; ++q) std::memset(gMachine.gvram.drawn(q), 0, 32000);
        HidePointer();
        std::vector<uint8_t> after = Screen();
        int wrong = 0;
        for (int q = 0; q < 4; ++q)
            for (int line = 0; line < 400; ++line)
                for (int col = 0; col < 80; ++col) {
                    bool inBlock = col >= c.column && col <= c.column + 2 && line >= c.line && line <= c.line + 15;
                    size_t i = size_t(q) * 32000 + size_t(line) * 80 + size_t(col);
                    wrong += after[i] != (inBlock ? before[i] : 0);
                }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PointerTest, HideAndShowNest) {
    FillBusy();
    std::vector<uint8_t> background = Screen();
    PlaceAt(200, 100);
    std::vector<uint8_t> shown = Screen();
    ASSERT_NE(shown, background);
    HidePointer();
    HidePointer();
    ShowPointer();
    EXPECT_EQ(Screen(), background) << "hidden twice, shown once: still hidden";
    ShowPointer();
    EXPECT_EQ(Screen(), shown);
    ShowPointer();
    EXPECT_EQ(Screen(), shown) << "a further show changes nothing";
    HidePointer();
    EXPECT_EQ(Screen(), background) << "and one hide hides it again";
    ShowPointer();
    EXPECT_EQ(Screen(), shown);
}

TEST_F(PointerTest, MouseEventsTellPressesReleasesAndMovements) {
    PlaceAt(320, 200);
    struct Step { const char* what; int x, y, buttons; uint16_t event; };
    const Step steps[] = {
        {"nothing changed", 320, 200, 0, 0},
        {"left pressed", 320, 200, 1, 0x4011},
        {"left released", 320, 200, 0, 0x4020},
        {"left pressed again", 320, 200, 1, 0x4011},
        {"moved with left held", 330, 210, 1, 0x4005},
        {"moved again with left held", 331, 210, 1, 0x4005},
        {"left released", 331, 210, 0, 0x4020},
        {"a plain movement", 300, 250, 0, EvPlainMove},
        {"both pressed in one event", 300, 250, 3, 0x4053},
        {"right released, left held", 300, 250, 1, 0x4081},
        {"left released, right pressed", 300, 250, 2, 0x4062},
        {"right released while moving", 301, 251, 0, 0x4084},
    };
    for (const Step& s : steps) {
        Mouse(s.x, s.y, s.buttons);
        EXPECT_EQ(PollEvent(), s.event) << s.what;
        int16_t x, y;
        GetPointerPos(&x, &y);
        EXPECT_EQ(x, s.x) << s.what;
        EXPECT_EQ(y, s.y) << s.what;
    }
    EXPECT_TRUE(PointerDrawnAt(301, 251, kNormalColour));
}

TEST_F(PointerTest, AKeyComesBeforeAMovementThatFollowsOnTheNextPoll) {
    PlaceAt(320, 200);
    Mouse(400, 300, 0);
    DeliverMouse();
    gMachine.keyboard.push({Scan::Char, 'a'});
    EXPECT_EQ(PollEvent(), 'a');
    int16_t x, y;
    GetPointerPos(&x, &y);
    EXPECT_EQ(x, 320) << "the pointer waits for the poll that reads the mouse";
    EXPECT_EQ(PollEvent(), EvPlainMove);
    GetPointerPos(&x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    EXPECT_EQ(PollEvent(), 0);
}

TEST_F(PointerTest, ModifiersHeldGoIntoMouseEventsAndNotIntoNothing) {
    PlaceAt(320, 200);
    struct Case { uint8_t held; uint16_t bits; };
    const Case cases[] = {{0x01, EvShift}, {0x08, EvGrph}, {0x10, EvCtrl}, {0x19, EvShift | EvGrph | EvCtrl},
                          {0x06, 0}};  // CAPS and KANA are not told
    int x = 320;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.held));
        gMachine.keyboard.shiftState = c.held;
        EXPECT_EQ(PollEvent(), 0) << "no event, no modifier bits";
        Mouse(++x, 200, 1);
        EXPECT_EQ(PollEvent(), uint16_t(0x4015 | c.bits));
        Buttons(0);
        EXPECT_EQ(PollEvent(), uint16_t(0x4020 | c.bits));
        gMachine.keyboard.push({Scan::Char, '5'});
        EXPECT_EQ(PollEvent(), uint16_t('5' | c.bits));
    }
}

// ---- the quit question ----

struct QuitCase {
    const char* name;
    // What arrives while the question waits, one at a time; the last answers.
    std::vector<std::function<void()>> arrivals;
    int answer;
    int held = 0;  // the buttons held when the question comes up
};

void Key(uint8_t ch, uint8_t mods = 0) { gMachine.keyboard.push({Scan::Char, ch, mods}); }
void Press(int buttons) { gMachine.mouse.buttons = uint8_t(buttons); }
void MoveTo(int x) { gMachine.mouse.set(x, 200); }

TEST_F(PointerTest, TheQuitQuestionTakesOnlyItsAnswers) {
    const QuitCase cases[] = {
        {"left press", {[] { Press(1); }}, 1},
        {"right press", {[] { Press(2); }}, 0},
        {"both pressed: the left counts", {[] { Press(3); }}, 1},
        {"Y", {[] { Key('Y'); }}, 1},
        {"y", {[] { Key('y'); }}, 1},
        {"RETURN", {[] { gMachine.keyboard.push({Scan::Return, 0x0D}); }}, 1},
        {"N", {[] { Key('N'); }}, 0},
        {"n", {[] { Key('n'); }}, 0},
        {"SHIFT+Y, movements, other keys, ESC and CTRL+N are no answer",
         {[] { Key('Y', 0x01); }, [] { MoveTo(337); }, [] { Key('x'); }, [] { MoveTo(300); },
          [] { gMachine.keyboard.push({Scan::Esc, 0x1B}); }, [] { Key('n', 0x10); }, [] { Key('y', 0x08); },
          [] { Key('n'); }},
         0},
        {"a movement with the left held and its release are no answer",
         {[] { MoveTo(340); }, [] { Press(0); }, [] { Key('n'); }}, 0, 1},
        {"a SHIFT+left press answers yes", {[] { gMachine.keyboard.shiftState = 0x01; Press(1); }}, 1},
        {"the right's release is no answer", {[] { Press(0); }, [] { Key('n'); }}, 0, 2},
        {"a left press with the right held answers yes", {[] { Press(3); }}, 1, 2},
        {"the quit request answers yes", {[] { Key('x'); }, [] { QuitRequest = 1; }}, 1},
        {"so does a close of the window", {[] { CloseRequest = 1; }}, 1},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PlaceAt(320, 200);
        // What led to the question (a key, a movement, a press) is dropped,
        // not taken as its answer.
        Key('y');
        Mouse(330, 200, c.held);
        DeliverMouse();
        host_.arrivals = c.arrivals;
        // Each arrival comes while the question still waits with pattern 62.
        host_.check = [] {
            EXPECT_EQ(Pointer.PointerShape, 62);
            int16_t x, y;
            GetPointerPos(&x, &y);
            EXPECT_TRUE(PointerDrawnAt(x, y, kQuestionColour));
        };
        SetKitHost(&host_);
        EXPECT_EQ(ConfirmQuit(), c.answer);
        SetKitHost(nullptr);
        EXPECT_EQ(host_.next, c.arrivals.size()) << "answered before the last arrival";
        EXPECT_EQ(host_.overrun, 0) << "the last arrival did not answer";
        EXPECT_FALSE(QuitQuestionUp());
        EXPECT_EQ(Pointer.PointerShape, 63);
        int16_t x, y;
        GetPointerPos(&x, &y);
        EXPECT_TRUE(PointerDrawnAt(x, y, kNormalColour));
        EXPECT_EQ(gMachine.keyboard.count, 0);
        TearDown();
        host_ = QuestionHost();
    }
}

// The question puts back the pointer shape it found; with the quit request
// already set it answers yes without waiting.
TEST_F(PointerTest, TheQuestionGivesBackThePointerItFound) {
    PlaceAt(320, 200);
    HidePointer();
    Pointer.PointerShape = 31;
    ShowPointer();
    host_.arrivals = {[] { Key('n'); }};
    SetKitHost(&host_);
    EXPECT_EQ(ConfirmQuit(), 0);
    EXPECT_EQ(Pointer.PointerShape, 31);
    QuitRequest = 1;
    EXPECT_EQ(ConfirmQuit(), 1);
    EXPECT_EQ(Pointer.PointerShape, 31);
    EXPECT_EQ(host_.next, 1u);
}

}  // namespace
