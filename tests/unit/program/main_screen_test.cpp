// The main screen: its regions at the places they are painted, the scales,
// the effect boxes and their highlight, the table painter, the value fields,
// the comment panel with its TABs, and the version window.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bank/effect_bank.h"
#include "core/half_width_font.h"
#include "core/main_panel.h"
#include "core/pointer.h"
#include "core/program_state.h"
#include "core/window.h"
#include "editor/comment_panel.h"
#include "editor/main_screen.h"
#include "editor/version_window.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "tests/pictures.h"
#include "tests/unit/program/screen_fixture.h"

namespace {

using screen_fixture::Planes;
using screen_fixture::Restore;
using screen_fixture::Snapshot;
using screen_fixture::StartScreen;
using screen_fixture::TestHost;
using pictures::Box;
using pictures::Fill;
using pictures::PixelAt;

// The pixels go in row by row from the top left, both edges of the box included, so {x, 48, x +
// 15, 63} yields 256 values. The version window test relies on this order when it takes front()
// and back() as corners.
std::vector<int> Pixels(Box b) {
    std::vector<int> v;
    for (int y = b.y1; y <= b.y2; ++y)
        for (int x = b.x1; x <= b.x2; ++x) v.push_back(PixelAt(x, y));
    return v;
}

// What `draw` leaves in the box, drawn over the present screen, which is
// then put back.
std::vector<int> Drawn(Box b, const std::function<void()>& draw) {
    // `draw` starts from the screen as it is, so what it leaves uncovered in the box keeps the
    // pixels of the code under test. That is why the expected pictures below begin with a Fill:
    // without it, leftovers would count as expected.
    const Planes keep = Snapshot();
    draw();
    // A `draw` that ends with the charger on would otherwise hand that state on to the pixel
    // reads, to Restore and to the rest of the test.
    GrcgOff();
    std::vector<int> v = Pixels(b);
    // This puts back the planes alone. A `draw` that changes other state has to undo it itself, as
    // the version window picture does with ResetWindows.
    Restore(keep);
    return v;
}

// `advance` spans two half-width characters: 14 gives the 7-pixel columns of the scales, 16 gives
// columns of 8. The font is built on each call, so an expected label does not depend on what the
// code under test has prepared.
void Label(int x, int y, int advance, const char* text, int colour) {
    BuildHalfWidthFont();
    PutGraphicText(x, y, advance, text, colour);
}

void Shadowed(int x, int y, const char* text, int colour) {
    // The shadow goes first, one pixel right and down; drawn second, it would cover parts of the
    // letters.
    Label(x + 1, y + 1, 16, text, 15);
    Label(x, y, 16, text, colour);
}

class MainScreen : public screen_fixture::ProgramScreen {};

// ---- the fixed screen ----

TEST_F(MainScreen, RegionsHaveTheirColoursAtTheirEdges) {
    DrawMainScreen();
    struct Probe { int x, y, colour; const char* what; };
    // Many probes sit on both sides of an edge, so a region one pixel too wide or too narrow
    // fails: x 635 is still graph and 636 is background. The time ticks stand two pixels per unit
    // from x 124, so tick 20 is at 124 + 40 = 164 and tick 240 at 604.
    const Probe probes[] = {
        {0, 20, 14, "background"}, {639, 399, 14, "background"}, {100, 300, 14, "background"}, {639, 0, 14, "background"},
        {0, 0, 15, "bar light edge"}, {638, 0, 15, "bar light edge"}, {0, 16, 15, "bar light edge"},
        {0, 17, 14, "below the light edge"}, {1, 18, 14, "left of the dark edge"},
        {639, 2, 8, "bar dark edge"}, {639, 18, 8, "bar dark edge"}, {2, 18, 8, "bar dark edge"}, {638, 18, 8, "bar dark edge"},
        {1, 1, 7, "bar"}, {638, 17, 7, "bar"}, {170, 9, 7, "title strip"}, {550, 9, 7, "title strip"},
        {0, 44, 1, "panel rim"}, {80, 276, 1, "panel rim"}, {1, 275, 1, "panel rim"}, {79, 45, 1, "panel rim"},
        {2, 46, 8, "panel dark edge"}, {78, 46, 8, "panel dark edge"}, {2, 274, 8, "panel dark edge"},
        {3, 274, 15, "panel light edge"}, {78, 274, 15, "panel light edge"}, {78, 47, 15, "panel light edge"},
        {4, 48, 14, "panel face"}, {77, 273, 14, "panel face"}, {70, 265, 14, "panel face"},
        {125, 80, 0, "graph"}, {635, 80, 0, "graph"}, {635, 255, 0, "graph"}, {125, 255, 0, "graph"}, {636, 80, 14, "right of the graph"},
        {124, 80, 1, "value axis"}, {124, 256, 1, "time axis"}, {635, 256, 1, "time axis"}, {636, 256, 14, "past the time axis"},
        {124, 259, 1, "tick 0"}, {164, 259, 1, "tick 20"}, {604, 259, 1, "tick 240"}, {165, 259, 14, "beside a tick"},
        {120, 80, 1, "value tick"}, {120, 256, 1, "value tick"}, {120, 96, 1, "value tick"}, {121, 97, 14, "between ticks"},
    };
    for (const Probe& p : probes) EXPECT_EQ(PixelAt(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(MainScreen, TitleAndMakersNoticeAreShadowedLabelsInTheBar) {
    // "JUBE:効果音エディタ"
    const char title[] = "JUBE:\x8c\xf8\x89\xca\x89\xb9\x83\x47\x83\x66\x83\x42\x83\x5e";
    DrawMainScreen();
    const Box left{3, 1, 169, 17};
    // The bar is refilled before the label because Drawn starts from a screen that already bears
    // the title; a stray pixel of it would otherwise appear in both pictures.
    EXPECT_EQ(Pixels(left), Drawn(left, [&] { Fill(7, 1, 1, 638, 17); Shadowed(16, 1, title, 1); }));
    // The stretch for the bank title is the bare bar.
    for (int v : Pixels({170, 1, 550, 16})) ASSERT_EQ(v, 7);
    // The maker's notice fits between x 554 and the bar's end.
    int blue = 0;
    for (int y = 1; y <= 17; ++y)
        for (int x = 551; x <= 638; ++x) {
            // The notice is checked by colour rather than by glyph: 7 is the bar, 1 the letters
            // and 15 their shadow. Since a bare bar would pass that check too, the count of blue
            // pixels afterwards shows that something was written.
            int c = PixelAt(x, y);
            ASSERT_TRUE(c == 7 || c == 1 || c == 15) << x << "," << y;
            if (c == 1) {
                ++blue;
                EXPECT_GE(x, 554);
            }
        }
    EXPECT_GT(blue, 40);
}

// Right-aligned in five half-width columns of 7 pixels.
const char* const kDtLabels[12] = {"  176", "  160", "  144", "  128", "  112", "   96",
                                   "   80", "   64", "   48", "   32", "   16", "    0"};
const char* const kHzLabels[12] = {"65536", "32768", "16384", " 8192", " 4096", " 2048",
                                   " 1024", "  512", "  256", "  128", "   64", "   32"};

void ExpectScale(const char* unit, const char* const* labels) {
    // `column` stops at x 119, just short of the ticks at 120 to 124, and `cell` holds the unit
    // above the axis. The twelve labels stand 16 rows apart, from 72 to 72 + 16 * 11 = 248, so the
    // last one ends at row 263. Each tick lies 8 rows below the top of its label.
    const Box column{84, 72, 119, 263}, cell{124, 65, 140, 79};
    EXPECT_EQ(Pixels(column), Drawn(column, [&] {
        Fill(14, 84, 72, 123, 263);
        for (int i = 0; i < 12; ++i) Label(84, 72 + 16 * i, 14, labels[i], 9);
    }));
    EXPECT_EQ(Pixels(cell), Drawn(cell, [&] { Fill(14, 124, 65, 140, 79); Label(124, 65, 16, unit, 9); }));
    for (int i = 0; i < 12; ++i)
        for (int x = 120; x <= 124; ++x) ASSERT_EQ(PixelAt(x, 80 + 16 * i), 1) << "tick " << i;
}

TEST_F(MainScreen, ValueScalesReadDt176To0AndHz65536To32) {
    DrawMainScreen();
    {
        SCOPED_TRACE("Dt at start");
        ExpectScale("Dt", kDtLabels);
    }
    DrawHzScale();
    {
        SCOPED_TRACE("Hz");
        ExpectScale("Hz", kHzLabels);
    }
    // Going back to Dt tests the erasing: "  176" leaves blank the two columns where "65536" had
    // digits, so a scale drawn without clearing would show remains of the Hz labels.
    DrawDtScale();
    {
        SCOPED_TRACE("Dt again");
        ExpectScale("Dt", kDtLabels);
    }
}

TEST_F(MainScreen, TimeScaleLabelsEvery40Pixels) {
    DrawMainScreen();
    const char* labels[13] = {"  0", " 20", " 40", " 60", " 80", "100", "120", "140", "160", "180", "200", "220", "240"};
    const Box row{120, 260, 635, 275};
    EXPECT_EQ(Pixels(row), Drawn(row, [&] {
        Fill(14, 120, 260, 635, 275);
        // A label starts 14 pixels, two columns of 7, left of its tick, so its last digit begins
        // at the tick itself. For " 20" that is 110 + 40 = 150, with the digit 0 at x 164. The
        // first label starts left of the compared row, but its two leading columns are blank.
        for (int i = 0; i < 13; ++i) Label(110 + 40 * i, 260, 14, labels[i], 9);
    }));
}

// An effect box as it should look: the empty box, then its number, one
// digit 4 pixels in or two digits at 0 and 8.
std::vector<int> ExpectedBox(int i, bool highlighted) {
    // Box 12 has i = 11, so x = 124 + 176 = 300, with the digit 1 (pattern 49) at 300 and the
    // digit 2 (pattern 50) at 308. The highlight, pattern 61, goes on last, over the number.
    const int x = 124 + 16 * i, k = i + 1;
    return Drawn({x, 48, x + 15, 63}, [&] {
        Fill(14, x, 48, x + 15, 63);
        PutPattern(x, 48, 60);
        if (k < 10) {
            PutPattern(x + 4, 48, 48 + k);
        } else {
            PutPattern(x, 48, 48 + k / 10);
            PutPattern(x + 8, 48, 48 + k % 10);
        }
        if (highlighted) PutPattern(x, 48, 61);
    });
}

std::vector<int> BoxPixels(int i) { return Pixels({124 + 16 * i, 48, 139 + 16 * i, 63}); }

TEST_F(MainScreen, ThirtyTwoNumberedBoxes) {
    DrawMainScreen();
    for (int i = 0; i < 32; ++i) EXPECT_EQ(BoxPixels(i), ExpectedBox(i, false)) << "box " << i + 1;
    // This pins the length of the table: a record added or removed ahead of the end mark moves it
    // away from index 87.
    EXPECT_EQ(EffectBoxTable[87].kind, KindEnd);
    // Records 0-31 are the boxes, hit strictly inside.
    for (int i = 0; i < 32; ++i) {
        // For box 0 the points (125, 49) and (139, 63) hit, while x 124 on the left border and y
        // 64 on the lower one miss.
        EXPECT_TRUE(HitsRect(EffectBoxTable[i], 125 + 16 * i, 49));
        EXPECT_TRUE(HitsRect(EffectBoxTable[i], 139 + 16 * i, 63));
        EXPECT_FALSE(HitsRect(EffectBoxTable[i], 124 + 16 * i, 56));
        EXPECT_FALSE(HitsRect(EffectBoxTable[i], 130 + 16 * i, 64));
    }
}

TEST_F(MainScreen, HighlightingABoxTwiceLeavesOneHighlightAndTheBoxIntact) {
    DrawMainScreen();
    HighlightEffectBox(0);
    EXPECT_EQ(BoxPixels(0), ExpectedBox(0, true));
    HighlightEffectBox(5);
    // Here the box to clear and the box to light are the same one, so the clearing must not take
    // away the new highlight or damage the number beneath it.
    HighlightEffectBox(5);
    EXPECT_EQ(EffectBoxes.HighlightedBox, 5);
    EXPECT_EQ(BoxPixels(0), ExpectedBox(0, false));
    EXPECT_EQ(BoxPixels(5), ExpectedBox(5, true));
    HighlightEffectBox(-1);  // no box: the highlight stays
    EXPECT_EQ(EffectBoxes.HighlightedBox, 5);
    EXPECT_EQ(BoxPixels(5), ExpectedBox(5, true));
    // Moving on to the last box also shows that the call with -1 did not lose track of box 5,
    // which must now be cleared.
    HighlightEffectBox(31);
    EXPECT_EQ(BoxPixels(5), ExpectedBox(5, false));
    EXPECT_EQ(BoxPixels(31), ExpectedBox(31, true));
}

TEST_F(MainScreen, PanelTableIsDrawnAtOrigin0And44) {
    DrawMainScreen();
    for (int i = 0; MainPanelTable[i].kind != KindEnd; ++i) {
        // The table's coordinates are relative to the panel, whose top left corner is at (0, 44),
        // hence the 44 added to y. In a KindPattern record the colour field holds the pattern
        // number. Records of other kinds are passed over here.
        const ButtonRect& r = MainPanelTable[i];
        if (r.kind != KindPattern) continue;
        const Box b{r.x1, r.y1 + 44, r.x1 + 15, r.y1 + 59};
        EXPECT_EQ(Pixels(b), Drawn(b, [&] { Fill(14, b.x1, b.y1, b.x2, b.y2); PutPattern(b.x1, b.y1, r.colour); }))
            << "record " << i;
    }
}

// ---- the table painter and the value fields ----

int calls = 0;
// A table record holds a plain function pointer, which cannot carry a captured variable, so the
// count is kept in a global.
void CountCall() { ++calls; }
const char kText[] = "Ab";

// Dialogs paint their tables over the main screen, whose painting made the
// half-width glyphs.
TEST_F(MainScreen, ButtonTableDrawsEachKindAtItsOrigin) {
    EnsureHalfWidthFont();
    Fill(0, 0, 0, 639, 399);
    // Some records carry a coordinate that must not matter: the horizontal line has y2 = 99 and
    // the vertical line x2 = 99. The probes next to the lines show that y1 and x1 alone place
    // them.
    const ButtonRect table[] = {
        {KindPattern, 20, 0, 36, 16, nullptr, 1, nullptr},  // entered with the charger on: drawn in its own colours
        {KindFill, 0, 0, 9, 4, nullptr, 5, nullptr},
        {KindFrame, 40, 0, 50, 10, nullptr, 2, nullptr},
        {KindHLine, 60, 3, 70, 99, nullptr, 4, nullptr},
        {KindVLine, 80, 1, 99, 8, nullptr, 6, nullptr},
        {KindCall, 0, 0, 0, 0, nullptr, 0, CountCall},
        {KindFill, 100, 0, 120, 20, nullptr, 12, nullptr},
        {KindLabel, 100, 2, 140, 18, kText, 9, nullptr},
        {9, 150, 0, 160, 10, nullptr, 7, nullptr},  // no such kind: nothing
        {KindEnd, 0, 0, 0, 0, nullptr, 0, nullptr},
        {KindFill, 200, 0, 210, 10, nullptr, 7, nullptr},  // past the end
    };
    // The count is a global and would carry over if the test ran again in the same process.
    calls = 0;
    // The charger is left on with colour 3, which no record uses. A painter that did not turn it
    // off before the first pattern would tint that pattern, and the mode must be 0 once the table
    // is done.
    GrcgSetColor(0xC0, 3);
    DrawButtonTable(300, 150, table);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gMachine.grcg.mode, 0);
    struct Probe { int x, y, colour; };
    // With the origin at (300, 150), the fill from (0, 0) to (9, 4) ends at (309, 154), and its
    // neighbours stay 0. The last two probes lie where the unknown kind and the record past the
    // end would have drawn.
    const Probe probes[] = {
        {300, 150, 5}, {309, 154, 5}, {310, 154, 0}, {309, 155, 0},
        {340, 150, 2}, {350, 160, 2}, {340, 160, 2}, {350, 150, 2}, {345, 155, 0}, {351, 155, 0},
        {360, 153, 4}, {370, 153, 4}, {371, 153, 0}, {365, 154, 0},
        {380, 151, 6}, {380, 158, 6}, {380, 159, 0}, {381, 155, 0},
        {455, 155, 0}, {505, 155, 0},
    };
    for (const Probe& p : probes) EXPECT_EQ(PixelAt(p.x, p.y), p.colour) << p.x << "," << p.y;
    const Box pattern{320, 150, 335, 165};
    EXPECT_EQ(Pixels(pattern), Drawn(pattern, [&] { Fill(0, 320, 150, 335, 165); PutPattern(320, 150, 1); }));
    const Box label{400, 150, 440, 170};
    EXPECT_EQ(Pixels(label), Drawn(label, [&] { Fill(0, 400, 150, 440, 170); Fill(12, 400, 150, 420, 170); Shadowed(400, 152, kText, 9); }));
}

TEST_F(MainScreen, TextFieldIsA16PixelStripWithShadowedText) {
    EnsureHalfWidthFont();
    const Planes before = Snapshot();
    DrawTextField(200, 300, 120, "No.12", 7, 15, 0);
    const Box field{199, 119, 301, 136};
    const std::vector<int> got = Pixels(field);
    // The screen is put back before the expected strip is drawn, so both are laid over the same
    // background. Otherwise a spill into the one-pixel border of `field` would be part of both
    // pictures and go unnoticed.
    Restore(before);
    EXPECT_EQ(got, Drawn(field, [&] {
        Fill(7, 200, 120, 300, 135);
        Label(205, 121, 16, "No.12", 15);
        Label(204, 120, 16, "No.12", 0);
    }));
}

TEST_F(MainScreen, DigitFieldShowsDigitGlyphsInCellsOf8) {
    Fill(14, 0, 0, 639, 399);
    // The character at index k has its cell at x 202 + 8 * k, so 1, 2 and 3 at indexes 0, 2 and 4
    // land at 202, 218 and 234. The space and the x draw nothing but still take up a cell. The
    // glyphs begin 3 rows above the strip, which covers rows 150 to 159.
    DrawDigitField(200, 260, 150, "1 2x3", 0);
    const Box field{199, 140, 261, 165};
    EXPECT_EQ(Pixels(field), Drawn(field, [&] {
        Fill(14, 199, 140, 261, 165);
        Fill(0, 200, 150, 260, 159);
        PutPattern(202, 147, 49);
        PutPattern(218, 147, 50);
        PutPattern(234, 147, 51);
    }));
}

// ---- the comment panel ----

// The panel as it should look with these lines, over the present screen.
std::vector<int> ExpectedPanel(const std::vector<std::string>& lines) {
    return Drawn({0, 284, 639, 383}, [&] {
        // The order matters, as each fill covers part of the one before: the shadow lies 2 pixels
        // right and down, the light rim goes over it, and the face is set 4 pixels inside the rim.
        Fill(1, 2, 286, 639, 383);
        Fill(15, 0, 284, 635, 381);
        Fill(14, 4, 288, 631, 379);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int y = 288 + 16 * int(i);
            Fill(14, 8, y, 631, y + 15);  // each line's strip, over the shadow of the line above
            Shadowed(8, y, lines[i].c_str(), 9);
        }
    });
}

std::vector<int> PanelPixels() { return Pixels({0, 284, 639, 383}); }

void SetLine(int block, int line, const std::string& bytes) {
    // The slot is zeroed first so that a short line is not followed by the end of a longer one
    // from an earlier case. Bytes that fill the whole slot leave no NUL in it, and anything beyond
    // the slot size is cut off.
    char* slot = CommentLine(block, line);
    std::memset(slot, 0, kCommentLineSize);
    std::memcpy(slot, bytes.data(), bytes.size() < size_t(kCommentLineSize) ? bytes.size() : size_t(kCommentLineSize));
}

struct LineCase { const char* name; std::string slot, shown; };
// These stand ahead of the table because objects in one source file are initialised in the order
// they are written, and the table builds its strings from them.
const std::string kou = "\x8c\xf8", ka = "\x89\xca";  // "効", "果"
// A TAB fills up to the next multiple of 8: from column 7 that is one space, from column 8 eight.
// The limit of 80 applies after expansion, so 78 letters and a TAB give two spaces and the Z is
// dropped. After 8 + 71 = 79 columns a double-byte character would need an 81st, so it is left out
// whole; after 78 it just fits.
const LineCase kLineCases[] = {
    {"TAB at the start: from column 8", "\tTAB first", "        TAB first"},
    {"TAB in column 1", "A\tB", "A       B"},
    {"TAB in column 7 gives one space", "1234567\tB", "1234567 B"},
    {"TAB in column 8 gives eight", "12345678\tB", "12345678        B"},
    {"double-byte characters", "\t" + kou + ka, "        " + kou + ka},
    {"80 bytes without a NUL", std::string(80, 'a'), std::string(80, 'a')},
    {"longer than 80 after expansion", "\t" + std::string(79, 'x'), "        " + std::string(72, 'x')},
    {"TAB near the end", std::string(78, 'y') + "\tZ", std::string(78, 'y') + "  "},
    {"a double-byte character past column 80 is left out", "\t" + std::string(71, 'a') + kou,
     "        " + std::string(71, 'a')},
    {"a double-byte character that ends at column 80", "\t" + std::string(70, 'a') + kou,
     "        " + std::string(70, 'a') + kou},
    {"empty", "", ""},
};

TEST(CommentLine, ExpandsTabsAndHoldsAt80Columns) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        // Two slots lie side by side, so if expansion ran on past a full slot without a NUL, the
        // text of the second would turn up in the result.
        char slots[2 * kCommentLineSize] = {};
        std::memcpy(slots, c.slot.data(), c.slot.size());
        std::memcpy(slots + kCommentLineSize, "next line", 9);  // the slot after, never read
        // The longest result, 80 characters and a NUL, leaves spare bytes at the end. All bytes
        // start as '#', so the loop below, which begins just after the NUL, finds any byte written
        // too far.
        char out[kCommentLineSize + 8];
        std::memset(out, '#', sizeof out);
        ExpandCommentLine(slots, out);
        EXPECT_EQ(std::string(out), c.shown);
        for (size_t k = c.shown.size() + 1; k < sizeof out; ++k) ASSERT_EQ(out[k], '#') << "written past the end at " << k;
    }
}

TEST_F(MainScreen, CommentLinesAreShadowedLabelsFromX8) {
    DrawMainScreen();
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        Bank.commentCount[3] = 2;
        SetLine(3, 0, c.slot);
        SetLine(3, 1, "second");
        // The same block is shown again for every case, so each picture must fully replace the
        // last one. The second line shows that an overlong first line does not run on into the
        // next row.
        ShowComment(3);
        EXPECT_EQ(PanelPixels(), ExpectedPanel({c.shown, "second"}));
    }
}

TEST_F(MainScreen, CommentPanelShowsAtMostFiveLinesAndRepaintsWhole) {
    DrawMainScreen();
    for (int i = 0; i < 5; ++i) SetLine(1, i, "line " + std::to_string(i + 1));
    SetLine(2, 0, "next block");
    Bank.commentCount[1] = 7;  // more than a block holds: the next block's lines are not shown
    ShowComment(1);
    EXPECT_EQ(PanelPixels(), ExpectedPanel({"line 1", "line 2", "line 3", "line 4", "line 5"}));
    // A count of zero must still paint the panel, and so wipe the five lines just shown.
    Bank.commentCount[4] = 0;
    ShowComment(4);
    EXPECT_EQ(PanelPixels(), ExpectedPanel({}));
    struct Probe { int x, y, colour; };
    // These check fixed coordinates, independent of ExpectedPanel. The points (1, 383) and (636,
    // 285) are the corners that the offset shadow does not reach, so the background shows there.
    const Probe probes[] = {{0, 284, 15}, {635, 381, 15}, {3, 287, 15}, {636, 286, 1}, {639, 383, 1},
                            {2, 382, 1}, {1, 383, 14}, {636, 285, 14}, {4, 288, 14}, {631, 379, 14}};
    for (const Probe& p : probes) EXPECT_EQ(PixelAt(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// ---- the version window ----

struct VersionCase { int mouseX, mouseY, x, y; };

class VersionWindow : public MainScreen, public ::testing::WithParamInterface<VersionCase> {
protected:
    // The pointer placed where the mouse is, the right button just pressed,
    // and the pointer hidden so that it leaves no trace in the pictures.
    void RightPressAt(int x, int y) {
        MouseX = int16_t(x);
        MouseY = int16_t(y);
        // Polling once with no button down makes the next poll see the right button go from up to
        // down. Without it, a button state left from before could hide the press.
        MouseButtons = 0;
        PollEvent();
        MouseButtons = 2;
        EXPECT_EQ(PollEvent(), 0x4042);
        HidePointer();
    }
};

TEST_P(VersionWindow, StaysOnTheScreenAndClosesOnTheNextKeyOrClick) {
    const VersionCase c = GetParam();
    DrawMainScreen();
    HighlightEffectBox(0);
    RightPressAt(c.mouseX, c.mouseY);
    const Planes before = Snapshot();
    // MemLargestFree counts in units of 16 bytes. The value is taken before the window opens, so
    // the comparison after closing shows that the window gave its memory back.
    const uint32_t freeBefore = uint32_t(MemLargestFree()) * 16;
    const Box window{c.x, c.y, c.x + 119, c.y + 79};
    std::vector<int> shown;
    long freeShown = -1;
    int openWhileMoving = -1;
    // ShowVersionWindow does not return until the window closes, so the test acts from inside its
    // wait, one step per idle call. The button that opened the window is released first; then
    // comes a movement, and last a left click to close.
    host.onIdle = [&](int n) {
        if (n == 1) {
            shown = Pixels(window);
            // This is measured while the window is open, because the figure it displays is the
            // memory left after the window has taken its own share.
            freeShown = 16L * MemLargestFree();
            MouseButtons = 0;  // the right button is let go
        } else if (n == 3) {
            MouseX = int16_t(MouseX + (MouseX < 600 ? 3 : -3));  // a bare movement does not close
        } else if (n == 4) {
            // Read before the click is made, this proves that the movement one idle earlier left
            // the window open. The starting value of -1 would show that this step was not reached.
            openWhileMoving = OpenWindowCount();
            MouseButtons = 1;
        }
    };
    host.idles = 0;
    ShowVersionWindow();
    EXPECT_EQ(openWhileMoving, 1);
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(uint32_t(MemLargestFree()) * 16, freeBefore);
    // The window's picture: frame, tiled background and the three labels.
    const std::string freeText = std::to_string(freeShown);
    // The real window is closed by now, so the expected one opens over the same screen. An ASSERT
    // is allowed here because the lambda returns nothing; it leaves the lambda, not the test.
    EXPECT_EQ(shown, Drawn(window, [&] {
        ASSERT_GT(OpenWindow(c.x, c.y, c.x + 119, c.y + 79, nullptr, 1, 15, 6), 0);
        Shadowed(c.x + 8, c.y + 8, "JUBE Ver 0.16", 1);
        Shadowed(c.x + 10, c.y + 24, "\x8b\xf3\x82\xab\x83\x81\x83\x82\x83\x8a:", 1);  // "空きメモリ:"
        Shadowed(c.x + 12, c.y + 42, freeText.c_str(), 1);
        ResetWindows();
    }));
    // If the wait never ran an idle step, `shown` would be empty, and front() and back() must not
    // be called on an empty vector.
    ASSERT_EQ(shown.size(), size_t(120 * 80));
    EXPECT_EQ(shown.front(), 15);  // the light top-left corner at (x, y)
    EXPECT_EQ(shown.back(), 8);    // the dark bottom-right corner
}

// The window opens at the mouse as long as its 120 by 80 pixels fit: 519 + 120 = 639 and 319 + 80
// = 399 are still accepted. One pixel further, at 520 or 320, it is moved back to 511 or 311, not
// to the last fitting place. The two axes are handled apart, so (520, 100) changes x alone.
INSTANTIATE_TEST_SUITE_P(Places, VersionWindow,
                         ::testing::Values(VersionCase{300, 200, 300, 200}, VersionCase{0, 0, 0, 0},
                                           VersionCase{519, 319, 519, 319}, VersionCase{520, 100, 511, 100},
                                           VersionCase{639, 320, 511, 311}, VersionCase{200, 399, 200, 311}));

TEST_F(MainScreen, VersionWindowClosesOnTheLeaveRequests) {
    // Each request is set from within the wait, with no key or click, and must close the window
    // and restore the screen just as a click does.
    for (volatile std::sig_atomic_t* request : {&QuitRequest, &CloseRequest}) {
        DrawMainScreen();
        MouseX = 100;
        MouseY = 100;
        MouseButtons = 0;
        PollEvent();
        HidePointer();
        const Planes before = Snapshot();
        int open = -1;
        host.idles = 0;
        host.onIdle = [&](int n) {
            if (n == 1) {
                open = OpenWindowCount();
                *request = 1;
            }
        };
        ShowVersionWindow();
        EXPECT_EQ(open, 1);
        EXPECT_EQ(OpenWindowCount(), 0);
        EXPECT_TRUE(Snapshot() == before);
        *request = 0;
        // The pointer's state is reset so that the second request starts from the same conditions
        // as the first.
        Pointer = {};
    }
}

TEST_F(MainScreen, VersionWindowThatCannotOpenSaysSoOnRow24) {
    DrawMainScreen();
    MouseX = 100;
    MouseY = 100;
    PollEvent();
    HidePointer();
    // Taking the largest free block whole leaves the window without the memory it needs. This
    // comes after the screen is drawn and the pointer hidden, so that the shortage affects the
    // window alone.
    uint16_t filler = MemAllocLong(uint32_t(MemLargestFree()) * 16);
    ASSERT_NE(filler, 0);
    const Planes before = Snapshot();
    host.idles = 0;
    ShowVersionWindow();
    EXPECT_EQ(host.idles, 0);  // it does not wait
    EXPECT_TRUE(Snapshot() == before);
    // The text screen is copied, then cleared and given the expected message by hand. Comparing
    // the whole memory, codes and attributes, also shows that nothing else was written to it.
    const TextMemory shown = gMachine.tvram;
    ClearTextScreen();
    // "ウィンドウがオープンできません。"
    PutText(4, 24, "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5"
                   "\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42", 1);
    EXPECT_EQ(std::memcmp(shown.code, gMachine.tvram.code, sizeof shown.code), 0);
    EXPECT_EQ(std::memcmp(shown.attr, gMachine.tvram.attr, sizeof shown.attr), 0);
    MemFree(filler);
}

}  // namespace
