// Pop-up windows: the rectangles refused, the 16 records, the screen put
// back byte for byte, the table taken and given back, background, frame and
// title, and the pool running out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/program_state.h"
#include "core/window.h"
#include "editor/main_screen.h"
#include "kit.h"
#include "machine.h"
#include "sjis.h"
#include "tests/pictures.h"
#include "tests/unit/program/screen_fixture.h"

namespace {

using screen_fixture::Planes;
using screen_fixture::Restore;
using screen_fixture::Snapshot;
using screen_fixture::StartScreen;
using pictures::PixelAt;
// The colours of a box of pixels, rows from the top.
std::vector<int> Pixels(int x1, int y1, int x2, int y2) {
    std::vector<int> v;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) v.push_back(PixelAt(x, y));
    return v;
}

// Every byte of every plane different, so that a restore that misses or
// shifts a byte shows.
void FillWithNoise() {
    uint32_t s = 12345;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < GraphicsMemory::kPlaneSize; ++i) {
            s = s * 1103515245u + 12345u;
            gMachine.gvram.drawn(p)[i] = uint8_t(s >> 16);
        }
}

uint32_t FreeBytes() { return uint32_t(MemLargestFree()) * 16; }

class PopupWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(StartScreen(), 82);
        ResetProgramState();
        FillWithNoise();
    }
    void TearDown() override {
        for (int h = 1; h <= kMaxWindows; ++h) CloseWindow(h);
        EXPECT_EQ(gMachine.grcg.mode, 0) << "the charger was left on";
        SetViewRect(0, 0, 639, 399);
        ResetWindows();
        ResetPatterns();
    }
};

TEST_F(PopupWindow, RefusesRectanglesOffTheScreenInvertedOrBelow24By24) {
    struct Case { int x1, y1, x2, y2; bool opens; };
    const Case cases[] = {
        {100, 100, 123, 123, true},    // exactly 24 x 24
        {100, 100, 122, 123, false},   // 23 wide
        {100, 100, 123, 122, false},   // 23 high
        {0, 0, 639, 399, true},        // the whole screen
        {-1, 0, 100, 100, false},
        {0, -1, 100, 100, false},
        {600, 0, 640, 100, false},
        {0, 300, 100, 400, false},
        {200, 100, 100, 200, false},   // inverted
        {100, 200, 200, 100, false},
    };
    const Planes before = Snapshot();
    const uint32_t freeBefore = FreeBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
        int h = OpenWindow(c.x1, c.y1, c.x2, c.y2, nullptr, 1, -1, 5);
        if (c.opens) {
            EXPECT_EQ(h, 1);
            EXPECT_EQ(OpenWindowCount(), 1);
            EXPECT_EQ(PixelAt(c.x1 + 5, c.y1 + 5), 5);
            EXPECT_EQ(CloseWindow(h), 0);
        } else {
            EXPECT_EQ(h, -1);
            EXPECT_EQ(OpenWindowCount(), 0);
        }
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(FreeBytes(), freeBefore);
    }
}

TEST_F(PopupWindow, The17thWindowIsRefusedAndTheSixteenStay) {
    for (int i = 0; i < kMaxWindows; ++i) EXPECT_EQ(OpenWindow(8 * i, 10 * i, 8 * i + 40, 10 * i + 40, nullptr, 1, -1, i), i + 1);
    EXPECT_EQ(OpenWindowCount(), 16);
    const Planes sixteen = Snapshot();
    const uint32_t freeWithSixteen = FreeBytes();
    EXPECT_EQ(OpenWindow(300, 300, 400, 380, "No", 1, -1, 5), -3);
    EXPECT_TRUE(Snapshot() == sixteen);
    EXPECT_EQ(FreeBytes(), freeWithSixteen);
    EXPECT_EQ(OpenWindowCount(), 16);
    // All 16 can still be closed, and their screens come back.
    for (int h = kMaxWindows; h >= 1; --h) EXPECT_EQ(CloseWindow(h), 0);
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(PopupWindow, ClosingInReverseOrderPutsTheScreenBackAndGivesTheTableBack) {
    // Rectangles on and off the byte grid, at the screen's edges, and one
    // whose saved block reaches column 80.
    struct Case { int ax1, ay1, ax2, ay2, bx1, by1, bx2, by2; };
    const Case cases[] = {
        {16, 40, 111, 231, 40, 100, 200, 180},
        {13, 7, 250, 190, 100, 3, 127, 29},
        {601, 300, 639, 399, 0, 0, 639, 399},
        {600, 0, 633, 30, 590, 10, 636, 60},
    };
    const uint32_t freeAtStart = FreeBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A " << c.ax1 << "," << c.ay1 << " B " << c.bx1 << "," << c.by1);
        const Planes before = Snapshot();
        int a = OpenWindow(c.ax1, c.ay1, c.ax2, c.ay2, "Copy JUB", 9, -1, 5);
        ASSERT_EQ(a, 1);
        const uint32_t freeWithA = FreeBytes();
        const Planes withA = Snapshot();
        EXPECT_FALSE(withA == before);
        int b = OpenWindow(c.bx1, c.by1, c.bx2, c.by2, nullptr, 1, 15, 6);
        ASSERT_EQ(b, 2);
        EXPECT_EQ(CloseWindow(b), 0);
        EXPECT_TRUE(Snapshot() == withA);
        EXPECT_EQ(CloseWindow(a), 0);
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(FreeBytes(), freeAtStart);  // the table went back with the last window
        EXPECT_EQ(OpenWindowCount(), 0);
        // The next open takes the table again: the pool holds the same as with A.
        a = OpenWindow(c.ax1, c.ay1, c.ax2, c.ay2, "Copy JUB", 9, -1, 5);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(FreeBytes(), freeWithA);
        EXPECT_EQ(CloseWindow(a), 0);
        Restore(before);
    }
}

TEST_F(PopupWindow, CloseAndTitleRefuseHandlesThatAreNotOpen) {
    EXPECT_EQ(CloseWindow(1), -1);  // no table yet
    EXPECT_EQ(DrawWindowTitle(1), -1);
    ASSERT_EQ(OpenWindow(100, 100, 200, 200, "T", 1, -1, 5), 1);
    const Planes open = Snapshot();
    // Records 2-16 are free with handle 0: neither 0 nor their own numbers match.
    for (int h : {0, -1, 2, 16, 17, 0x10001}) {
        EXPECT_EQ(CloseWindow(h), -1) << h;
        EXPECT_EQ(DrawWindowTitle(h), -1) << h;
    }
    EXPECT_TRUE(Snapshot() == open);
    EXPECT_EQ(OpenWindowCount(), 1);
    EXPECT_EQ(DrawWindowTitle(1), 0);
    EXPECT_EQ(CloseWindow(1), 0);
    EXPECT_EQ(CloseWindow(1), -1);  // closed already
}

TEST_F(PopupWindow, FrameIsAThreePixelBorderWithLightTopLeftAndDarkBottomRight) {
    const int x1 = 100, y1 = 50, x2 = 219, y2 = 129;
    ASSERT_EQ(OpenWindow(x1, y1, x2, y2, nullptr, 1, -1, 6), 1);
    struct Probe { int x, y, colour; };
    const Probe probes[] = {
        {x1, y1, 15}, {x2, y1, 15}, {x1, y2, 15}, {x1 + 50, y1, 15}, {x1, y1 + 40, 15},  // light edge
        {x2, y1 + 1, 8}, {x2, y2, 8}, {x1 + 1, y2, 8}, {x1 + 50, y2, 8}, {x2, y1 + 40, 8},  // dark edge
        {x1 + 1, y1 + 1, 1}, {x1 + 2, y1 + 50, 1}, {x1 + 50, y1 + 2, 1},
        {x2 - 1, y1 + 50, 1}, {x2 - 2, y2 - 2, 1}, {x1 + 50, y2 - 1, 1},  // frame colour
        {x1 + 3, y1 + 3, 6}, {x2 - 3, y2 - 3, 6}, {x1 + 60, y1 + 40, 6},  // fill
    };
    for (const Probe& p : probes) EXPECT_EQ(PixelAt(p.x, p.y), p.colour) << p.x << "," << p.y;
    // A negative frame draws none; a negative pattern and fill keep the screen.
    const Planes framed = Snapshot();
    ASSERT_EQ(OpenWindow(300, 200, 400, 300, nullptr, -1, -1, 6), 2);
    EXPECT_EQ(PixelAt(300, 200), 6);
    EXPECT_EQ(PixelAt(400, 300), 6);
    ASSERT_EQ(OpenWindow(300, 200, 400, 300, nullptr, -1, -1, -1), 3);
    EXPECT_EQ(PixelAt(300, 200), 6);
    EXPECT_EQ(CloseWindow(3), 0);
    EXPECT_EQ(CloseWindow(2), 0);
    EXPECT_TRUE(Snapshot() == framed);
}

TEST_F(PopupWindow, PatternTilesTheBackgroundInsideTheWindowOnly) {
    const int x1 = 203, y1 = 101, x2 = 236, y2 = 130;  // two tiles and a bit, off the byte grid
    const Planes before = Snapshot();
    // What pattern 15 puts over this screen at each tile's place.
    for (int y = y1; y < y2; y += 16)
        for (int x = x1; x < x2; x += 16) PutPattern(x, y, 15);
    const std::vector<int> tiles = Pixels(x1 + 3, y1 + 3, x2 - 3, y2 - 3);
    Restore(before);

    // The third column of tiles is cut at the window's edge.
    const std::vector<int> right = Pixels(x2 + 1, y1, x1 + 47, y1 + 47);
    const std::vector<int> below = Pixels(x1, y2 + 1, x2, y1 + 47);
    ASSERT_EQ(OpenWindow(x1, y1, x2, y2, nullptr, 1, 15, 6), 1);
    EXPECT_EQ(Pixels(x1 + 3, y1 + 3, x2 - 3, y2 - 3), tiles);
    EXPECT_EQ(Pixels(x2 + 1, y1, x1 + 47, y1 + 47), right);
    EXPECT_EQ(Pixels(x1, y2 + 1, x2, y1 + 47), below);
    EXPECT_EQ(View.x1, 0);
    EXPECT_EQ(View.y1, 0);
    EXPECT_EQ(View.x2, 639);
    EXPECT_EQ(View.y2, 399);
}

TEST_F(PopupWindow, APatternNotInTheFileFallsBackToTheFill) {
    for (int pattern : {82, 200, 511}) {
        ASSERT_EQ(OpenWindow(100, 100, 160, 160, nullptr, 1, pattern, 13), 1) << pattern;
        for (int v : Pixels(103, 103, 157, 157)) ASSERT_EQ(v, 13) << pattern;
        EXPECT_EQ(CloseWindow(1), 0);
    }
}

// The title bar as the window service should draw it: the bar, the rule,
// and `text` whole at `offset`, over the given screen.
std::vector<int> ExpectedBar(int x1, int y1, int x2, int frame, const char* text, int offset) {
    GrcgSetColor(0xC0, 7);
    FillBox(x1 + 3, y1 + 3, x2 - 3, y1 + 20);
    GrcgSetColor(0xC0, frame);
    FillBox(x1 + 3, y1 + 21, x2 - 3, y1 + 22);
    GrcgOff();
    BuildHalfWidthFont();
    PutGraphicText(x1 + offset + 5, y1 + 5, 16, text, 15);
    PutGraphicText(x1 + offset + 4, y1 + 4, 16, text, 0);
    return Pixels(x1, y1, x2, y1 + 24);
}

TEST_F(PopupWindow, TitleIsCentredInHalfWidthCells) {
    struct Case { int x1, x2; const char* title; int offset; };
    const Case cases[] = {
        {12, 107, "Reverse JUB", 0},   // 96 wide: n = 11, the title fills it
        {12, 107, "Copy JUB", 12},     // (88 - 64) / 2
        {4, 119, "No. Input", 18},     // (108 - 72) / 2
        {50, 337, "Load JUB File", 88}, // (280 - 104) / 2
        {50, 80, "Hi", 3},             // 31 wide: n = 2, (23 - 16) / 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Planes before = Snapshot();
        std::vector<int> expected = ExpectedBar(c.x1, 100, c.x2, 9, c.title, c.offset);
        Restore(before);
        ASSERT_EQ(OpenWindow(c.x1, 100, c.x2, 200, c.title, 9, -1, 5), 1);
        // The bar and its rule, inside the frame.
        std::vector<int> got = Pixels(c.x1, 100, c.x2, 124);
        const int w = c.x2 - c.x1 + 1;
        for (int y = 3; y <= 22; ++y)
            for (int x = 3; x <= w - 4; ++x)
                ASSERT_EQ(got[y * w + x], expected[y * w + x]) << "at " << c.x1 + x << "," << 100 + y;
        EXPECT_EQ(CloseWindow(1), 0);
    }
}

// A title longer than the bar shows as its first n bytes, n = (x2 - x1 - 7) / 8,
// never with half a double-byte character.
TEST_F(PopupWindow, LongTitleIsCutToWholeCharactersInNBytes) {
    // "メモリ" is 83 81 83 82 83 8A: its trail byte 0x81 looks like a lead byte.
    const std::string me = "\x83\x81", mo = "\x83\x82", ri = "\x83\x8a";
    struct Case { const char* name; std::string title, shown; };
    const Case cases[] = {
        {"ASCII cut at n", "Reverse JUB dialog", "Reverse JUB"},
        {"lead byte at n is dropped", "ABCDEFGHIJ" + me + mo, "ABCDEFGHIJ"},
        {"trail byte at n keeps the character", "ABCDEFGHI" + me + mo, "ABCDEFGHI" + me},
        {"double-byte only", me + mo + ri + me + mo + ri, me + mo + ri + me + mo},
        {"exactly n bytes", "ABCDEFGHI" + me, "ABCDEFGHI" + me},
    };
    const int x1 = 12, x2 = 107, y1 = 90;  // n = 11
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Planes before = Snapshot();
        ASSERT_EQ(OpenWindow(x1, y1, x2, 201, c.title.c_str(), 9, -1, 5), 1);
        const std::vector<int> got = Pixels(x1, y1, x2, y1 + 24);
        EXPECT_EQ(CloseWindow(1), 0);
        ASSERT_EQ(OpenWindow(x1, y1, x2, 201, c.shown.c_str(), 9, -1, 5), 1);
        EXPECT_EQ(Pixels(x1, y1, x2, y1 + 24), got);
        EXPECT_EQ(CloseWindow(1), 0);
        Restore(before);
    }
}

TEST_F(PopupWindow, NoMemoryReturnsMinus2AndDrawsNothing) {
    const Planes before = Snapshot();
    // Measure what a window takes: the table, then its saved screen.
    const uint32_t freeAtStart = FreeBytes();
    ASSERT_EQ(OpenWindow(16, 16, 111, 111, nullptr, 1, -1, 5), 1);
    const uint32_t saved = 96 * (12 + 1) * 4;  // lines x byte columns 2-14 x planes
    const uint32_t table = freeAtStart - FreeBytes() - saved;
    ASSERT_GT(table, 0u);
    ASSERT_EQ(CloseWindow(1), 0);
    Restore(before);

    for (uint32_t left : {0u, table, table + saved - 16}) {
        SCOPED_TRACE(left);
        uint16_t filler = MemAllocLong(FreeBytes() - left);
        ASSERT_NE(filler, 0);
        ASSERT_EQ(FreeBytes(), left);
        EXPECT_EQ(OpenWindow(16, 16, 111, 111, "Title", 1, 15, 5), -2);
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(OpenWindowCount(), 0);
        EXPECT_EQ(CloseWindow(1), -1);
        MemFree(filler);
        // With room again the same window opens as the first one.
        EXPECT_EQ(OpenWindow(16, 16, 111, 111, "Title", 1, 15, 5), 1);
        EXPECT_EQ(CloseWindow(1), 0);
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(FreeBytes(), freeAtStart);
    }
}

TEST_F(PopupWindow, MessagesAreTheShiftJisTexts) {
    EXPECT_EQ(SjisToUtf8(Say(Msg::WindowOpenFailed)), "ウィンドウがオープンできません。");
    EXPECT_EQ(SjisToUtf8(Say(Msg::WindowCloseFailed)), "ウィンドウがクローズできません。");
}

}  // namespace
