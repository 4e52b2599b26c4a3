// The effect graph: the level scale, the curve as pixels, the readout on the
// text screen and the two presses of a stroke.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bank/effect_bank.h"
#include "core/main_panel.h"
#include "core/pointer.h"
#include "core/program_state.h"
#include "editor/graph.h"
#include "editor/main_screen.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "tests/pictures.h"
#include "tests/unit/program/screen_fixture.h"

namespace {

using pictures::Fill;
using pictures::PixelAt;

// Pixel column of effect position p (1-255), and the row of level L.
int XOfPosition(int p) { return 2 * p + 123; }
int YOfLevel(int level) { return 256 - level; }

std::string RowText(int row, int from, int n) {
    std::string s;
    for (int c = from; c < from + n; ++c) s += char(gMachine.tvram.code[row][c]);
    return s;
}

std::vector<uint8_t> Planes() { return screen_fixture::Snapshot(); }

// The pixels of effect box n, on the screen or in a copy of the planes.
std::vector<int> Box(int n, const std::vector<uint8_t>& planes = {}) {
    std::vector<int> v;
    for (int y = 48; y <= 63; ++y)
        for (int x = 124 + 16 * n; x < 140 + 16 * n; ++x) {
            if (planes.empty()) {
                v.push_back(PixelAt(x, y));
                continue;
            }
            int off = y * 80 + (x >> 3), bit = 7 - (x & 7), c = 0;
            for (int p = 0; p < 4; ++p) c |= (planes[p * GraphicsMemory::kPlaneSize + off] >> bit & 1) << p;
            v.push_back(c);
        }
    return v;
}


struct GraphTest : ::testing::Test {
    void SetUp() override {
        gMachine.reset();
        ResetInputServices();
        ResetPatterns();
        PoolReset(kDefaultPoolBytes);
        ResetProgramState();
        Bank.effectCount = 0;
        Bank.currentEffect = 0;
        std::memset(Bank.slots, 0, sizeof Bank.slots);
        std::memset(Bank.editBuffer, 0, sizeof Bank.editBuffer);
        std::memset(Bank.undoBuffer, 0, sizeof Bank.undoBuffer);
        GraphicsStart();
    }
    void TearDown() override {
        gMachine.keyboard.shiftState = 0;
        ResetProgramState();
        ResetPatterns();
    }
    // The current effect (slot 0) and both buffers hold these values.
    void SetEffect(const std::vector<uint16_t>& values) {
        std::memset(Bank.slots[0], 0, sizeof(Effect));
        std::copy(values.begin(), values.end(), Bank.slots[0]);
        std::memcpy(Bank.editBuffer, Bank.slots[0], sizeof(Effect));
        std::memcpy(Bank.undoBuffer, Bank.slots[0], sizeof(Effect));
    }
    void HoldShift(bool held) { gMachine.keyboard.shiftState = held ? 1 : 0; }
    // A pass of the main loop with a left press: the readout, then the click.
    int Press(int x, int y) {
        UpdateReadout(x, y);
        return GraphClick(x, y);
    }
    static std::vector<uint16_t> Words(const uint16_t* e, int n) { return {e, e + n}; }
};

// ---- level scale ----

TEST(LevelScale, EveryShownLevelRoundTrips) {
    for (int level = 4; level <= 159; ++level) EXPECT_EQ(LevelOfValue(ValueOfLevel(level)), level) << level;
}

TEST(LevelScale, LevelsOfValues) {
    struct { uint16_t value; int level; } cases[] = {
        {40, 4}, {64, 16}, {100, 25}, {32000, 159}, {0, 4}, {39, 4}, {41, 4}, {1000, 79},
        {2000, 95}, {31744, 159}, {32001, 159}, {65535, 159},
    };
    for (auto c : cases) EXPECT_EQ(LevelOfValue(c.value), c.level) << c.value;
}

TEST(LevelScale, ValuesOfLevels) {
    struct { int level; uint16_t value; } cases[] = {
        {0, 40}, {1, 40}, {3, 40}, {4, 40}, {5, 42}, {16, 64}, {100, 2560}, {159, 31744},
        {160, 32000}, {175, 32000}, {20, 80},
    };
    for (auto c : cases) EXPECT_EQ(ValueOfLevel(c.level), c.value) << c.level;
}

// ---- the curve ----

TEST_F(GraphTest, DrawGraphPlotsEachValueAndTheLimitLines) {
    Fill(5, 100, 70, 639, 270);  // what the old curve and its surroundings left
    const uint16_t values[] = {40, 32000, 1000, 65535, 0, 500};
    DrawGraph(values);

    EXPECT_EQ(gMachine.grcg.mode, 0) << "the charger is off after drawing";
    // Points at x 126 + 2i, y 256 - level, with a stub from x 125.
    EXPECT_EQ(PixelAt(125, 252), 7);
    EXPECT_EQ(PixelAt(126, 252), 7);
    EXPECT_EQ(PixelAt(128, 97), 7);
    EXPECT_EQ(PixelAt(130, 177), 7);
    EXPECT_EQ(PixelAt(132, 97), 7) << "a value above 32000 sits on the upper limit line";
    for (int x = 125; x <= 132; ++x) {
        bool curve = false;
        for (int y = 97; y <= 252; ++y) curve |= PixelAt(x, y) == 7;
        EXPECT_TRUE(curve) << "the lines join the points at x " << x;
        for (int y = 81; y < 97; ++y) EXPECT_EQ(PixelAt(x, y), 0) << x << "," << y;
    }
    // Behind the last value: only the cleared area and the two limit lines,
    // nothing of the word after the ending 0.
    for (int x = 133; x <= 635; ++x)
        for (int y = 81; y <= 255; ++y)
            ASSERT_EQ(PixelAt(x, y), y == 97 || y == 252 ? 14 : 0) << x << "," << y;
    EXPECT_EQ(PixelAt(124, 97), 14);
    EXPECT_EQ(PixelAt(124, 252), 14);
    // The frame around the area is left alone.
    for (auto [x, y] : {std::pair{124, 150}, {636, 150}, {300, 80}, {300, 256}, {123, 97}, {636, 252}})
        EXPECT_EQ(PixelAt(x, y), 5) << x << "," << y;
}

TEST_F(GraphTest, AFullEffectEndsAtTheLastColumnOfTheArea) {
    std::vector<uint16_t> values(kEffectWords, 1000);
    values[255] = 0;
    DrawGraph(values.data());
    int y = YOfLevel(79);
    EXPECT_EQ(PixelAt(126 + 2 * 254, y), 7);
    EXPECT_EQ(PixelAt(635, y), 0);
}

// The pointer over the graph is taken off before drawing and put back on the
// new curve, so hiding it later restores the new curve, not the old one.
TEST_F(GraphTest, DrawGraphHidesThePointerAroundItsDrawing) {
    const uint16_t values[] = {100, 200, 400, 800, 1600, 3200, 6400, 12800, 0};
    std::vector<uint16_t> curve(81, 0);  // 80 values and the ending 0
    for (int i = 0; i < 80; ++i) curve[i] = uint16_t(300 + 100 * (i % 7));
    Fill(5, 125, 81, 635, 255);
    DrawGraph(curve.data());
    DrawGraph(values);
    std::vector<uint8_t> expected = Planes();

    ASSERT_GT(LoadPatternFile(JUBE_BUILD_DIR "/jube.BFT"), 0);
    Fill(5, 125, 81, 635, 255);
    DrawGraph(curve.data());
    MouseX = int16_t(XOfPosition(20));
    MouseY = int16_t(YOfLevel(90));
    PollEvent();  // the first poll places and shows the pointer
    DrawGraph(values);
    EXPECT_NE(Planes(), expected) << "the pointer is drawn again over the new curve";
    HidePointer();
    EXPECT_EQ(Planes(), expected);
}

TEST_F(GraphTest, ShowEffectMakesTheSlotCurrentHighlightsItsBoxAndDrawsIt) {
    ASSERT_GT(LoadPatternFile(JUBE_BUILD_DIR "/jube.BFT"), 0);
    EffectBoxes.MarkerSlot = int16_t(CreateSpriteSlot(61));
    ASSERT_GE(EffectBoxes.MarkerSlot, 0);
    Bank.slots[3][0] = 2000;
    Bank.slots[3][1] = 2000;
    Bank.editBuffer[0] = 100;  // differs from the slot: the slot is drawn
    std::vector<uint8_t> before = Planes();
    ShowEffect(3);
    EXPECT_EQ(Bank.currentEffect, 3);
    EXPECT_EQ(EffectBoxes.HighlightedBox, 3);
    EXPECT_EQ(PixelAt(126, YOfLevel(95)), 7);
    EXPECT_EQ(PixelAt(128, YOfLevel(95)), 7);
    EXPECT_EQ(PixelAt(126, YOfLevel(25)), 0);
    EXPECT_NE(Box(3), Box(3, before)) << "the highlight is drawn on box 3";
    EXPECT_EQ(Box(2), Box(2, before));
}

// ---- the readout ----

TEST_F(GraphTest, ReadoutOutsideTheGraphBlanksItsField) {
    const std::string xs(80, 'X');
    for (auto [x, y] : {std::pair{124, 150}, {635, 150}, {300, 80}, {300, 256}, {10, 10}}) {
        PutText(0, 4, xs.c_str(), 1);
        UpdateReadout(x, y);
        EXPECT_EQ(RowText(4, 16, 26), "X" + std::string(24, ' ') + "X") << x << "," << y;
    }
}

TEST_F(GraphTest, ReadoutWithoutAnAnchor) {
    struct Case {
        const char* name;
        std::vector<uint16_t> effect;
        bool shift;
        int position, level;
        const char* text;
        int cursorIndex, cursorLevel;
    };
    const Case cases[] = {
        {"pointer position and level", std::vector<uint16_t>(10, 1000), false, 6, 100, "(  6, 2560)-            ", 6, 100},
        {"limited to the last value", std::vector<uint16_t>(10, 1000), false, 50, 140, "( 10,14336)-            ", 10, 140},
        {"an empty effect anchors at position 1", {}, false, 50, 100, "(  1, 2560)-            ", 1, 100},
        {"SHIFT on an empty effect", {}, true, 50, 100, "(  1,   40)-            ", 1, 4},
        {"SHIFT snaps to the last value", {1000, 1000, 1000, 2000}, true, 90, 10, "(  4, 1984)-            ", 4, 95},
    };
    const std::string xs(80, 'X');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEffect(c.effect);
        HoldShift(c.shift);
        PutText(0, 4, xs.c_str(), 1);
        UpdateReadout(XOfPosition(c.position), YOfLevel(c.level));
        EXPECT_EQ(RowText(4, 16, 26), std::string("X") + c.text + "X");
        EXPECT_EQ(Graph.CursorIndex, c.cursorIndex);
        EXPECT_EQ(Graph.CursorLevel, c.cursorLevel);
    }
}

TEST_F(GraphTest, ReadoutWithAnAnchorShowsBothPoints) {
    SetEffect(std::vector<uint16_t>(10, 1000));
    ASSERT_EQ(Press(XOfPosition(6) + 1, YOfLevel(100)), 1);
    const std::string xs(80, 'X');
    for (bool shift : {false, true}) {
        HoldShift(shift);
        PutText(0, 4, xs.c_str(), 1);
        UpdateReadout(XOfPosition(50), YOfLevel(140));  // past the last value: not limited
        EXPECT_EQ(RowText(4, 16, 37), "X(  6, 2560)-( 50,14336)            X") << "shift " << shift;
    }
    // Leaving the graph blanks the field but keeps the anchor.
    UpdateReadout(50, 150);
    EXPECT_EQ(Graph.AnchorSet, 1);
}

// ---- strokes ----

TEST_F(GraphTest, TheFirstPressAnchorsAndSavesUndoWithoutDrawing) {
    SetEffect(std::vector<uint16_t>(10, 1000));
    std::fill(Bank.undoBuffer, Bank.undoBuffer + 20, uint16_t(5));
    DrawGraph(Bank.editBuffer);
    std::vector<uint8_t> screen = Planes();
    std::vector<uint16_t> effect = Words(Bank.editBuffer, kEffectWords);

    EXPECT_EQ(Press(XOfPosition(6), YOfLevel(100)), 1);
    EXPECT_EQ(Graph.AnchorSet, 1);
    EXPECT_EQ(Graph.AnchorIndex, 6);
    EXPECT_EQ(Graph.AnchorLevel, 100);
    EXPECT_EQ(Words(Bank.undoBuffer, kEffectWords), effect);
    EXPECT_EQ(Words(Bank.editBuffer, kEffectWords), effect);
    EXPECT_EQ(Words(Bank.slots[0], kEffectWords), effect);
    EXPECT_EQ(Planes(), screen);
}

TEST_F(GraphTest, TheSecondPressDrawsCommitsAndDropsTheAnchor) {
    SetEffect(std::vector<uint16_t>(10, 1000));
    std::vector<uint16_t> effect = Words(Bank.editBuffer, kEffectWords);
    ASSERT_EQ(Press(XOfPosition(6), YOfLevel(100)), 1);
    EXPECT_EQ(Press(XOfPosition(12) + 1, YOfLevel(20)), 1);
    // A "Dt" line from level 100 at position 6 to level 20 at position 12,
    // past the end: the effect now ends after position 12.
    std::vector<uint16_t> expected = {1000, 1000, 1000, 1000, 1000, 2560, 1472, 832, 448, 248, 144, 80, 0};
    EXPECT_EQ(Words(Bank.editBuffer, 13), expected);
    EXPECT_EQ(Words(Bank.slots[0], kEffectWords), Words(Bank.editBuffer, kEffectWords));
    EXPECT_EQ(Words(Bank.undoBuffer, kEffectWords), effect);
    EXPECT_EQ(Graph.AnchorSet, 0);
    EXPECT_EQ(PixelAt(126 + 2 * 11, YOfLevel(20)), 7) << "the new curve is drawn";
}

TEST_F(GraphTest, APressOutsideDropsTheAnchorAndReturnsZero) {
    SetEffect(std::vector<uint16_t>(10, 1000));
    std::vector<uint16_t> effect = Words(Bank.editBuffer, kEffectWords);
    ASSERT_EQ(Press(XOfPosition(3), YOfLevel(100)), 1);
    Bank.editBuffer[0] = 3000;  // so that the undo copy shows when it was taken
    Bank.slots[0][0] = 3000;
    EXPECT_EQ(Press(50, 150), 0);
    EXPECT_EQ(Graph.AnchorSet, 0);
    EXPECT_EQ(Bank.editBuffer[0], 3000);
    EXPECT_EQ(Words(Bank.undoBuffer, kEffectWords), effect) << "undo holds the effect of the first press";
    EXPECT_EQ(Press(XOfPosition(8), YOfLevel(20)), 1) << "the next press anchors again";
    EXPECT_EQ(Graph.AnchorSet, 1);
    EXPECT_EQ(Bank.editBuffer[7], 1000);
}

TEST_F(GraphTest, StrokesOfTwoPresses) {
    struct Case {
        const char* name;
        std::vector<uint16_t> effect;
        bool shift;
        int p1, l1, p2, l2;
        std::vector<uint16_t> after;  // the words up to and including the ending 0
    };
    const Case cases[] = {
        {"an empty effect fills from position 1", {}, false, 40, 100, 5, 100, {2560, 2560, 2560, 2560, 2560, 0}},
        {"the same position twice sets the first level", std::vector<uint16_t>(5, 1000), false, 3, 100, 3, 20,
         {1000, 1000, 2560, 1000, 1000, 0}},
        {"right to left: the first level at the left end", std::vector<uint16_t>(9, 1000), false, 8, 100, 2, 20,
         {1000, 2560, 1472, 832, 448, 248, 144, 80, 1000, 0}},
        {"SHIFT continues from the last value", {1000, 1000, 2000}, true, 90, 10, 6, 95,
         {1000, 1000, 1984, 1984, 1984, 1984, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEffect(c.effect);
        HoldShift(c.shift);
        ASSERT_EQ(Press(XOfPosition(c.p1), YOfLevel(c.l1)), 1);
        HoldShift(false);
        ASSERT_EQ(Press(XOfPosition(c.p2), YOfLevel(c.l2)), 1);
        EXPECT_EQ(Words(Bank.editBuffer, int(c.after.size())), c.after);
        EXPECT_EQ(Words(Bank.slots[0], kEffectWords), Words(Bank.editBuffer, kEffectWords));
    }
}

}  // namespace
