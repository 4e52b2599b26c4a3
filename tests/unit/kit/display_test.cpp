// Graphics screen services: the charger, fills and lines with their clipping,
// inversion, block copies, start and end, and the palette.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit.h"
#include "machine.h"
#include "tests/pictures.h"

namespace {

using pictures::kDefaultLevels;
using pictures::PixelAt;

// The screen size also supplies the "nothing found" corners of Bounds and, as kW * kH, the pixel
// count of a full screen.
constexpr int kW = 640, kH = 400;

// Both corners are inclusive, so a single pixel at 3,5 gives 3, 5, 3, 5 with a count of 1.
struct Bounds {
    int x1, y1, x2, y2, count;
};

// Where pixels differ from colour 0: the bounding box and how many.
Bounds SetPixels() {
    // The box starts inside out, so the first pixel found sets all four sides. A blank screen
    // returns kW, kH, -1, -1 with count 0, and its corners mean nothing.
    Bounds b{kW, kH, -1, -1, 0};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (PixelAt(x, y)) {
                b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
                ++b.count;
            }
    return b;
}

// The machine, the view and the two option flags are globals shared by every test, so the fixture
// sets them up before each test and puts back the ones the tests change.
class Display : public ::testing::Test {
protected:
    // The flags are cleared before GraphicsStart, so that it runs with the colour palette and
    // without expanded memory whatever ran before.
    void SetUp() override {
        gMachine.reset();
        LcdPalette = 0;
        EmsPresent = 0;
        GraphicsStart();
    }
    // This runs even when an ASSERT leaves a test early, so a narrowed view or a charger left on
    // does not reach the next test.
    void TearDown() override {
        LcdPalette = 0;
        EmsPresent = 0;
        SetViewRect(0, 0, 639, 399);
        GrcgOff();
    }
};

// ---- graphic charger ----

struct ChargerCase {
    const char* name;
    // In these cases 0xC0 selects read-modify-write and 0x80 the plain tile write. A set bit among
    // the low four disables the plane of that number.
    uint8_t mode;
    // Bit p of the colour decides the tile of plane p: 0xFF if set, 0x00 if clear.
    int colour;
    uint8_t before;   // every plane's byte before the write
    uint8_t data;     // the CPU byte written
    uint8_t after[4];  // planes 0-3 after it
};

// In read-modify-write a plane becomes (before & ~data) | (tile & data). Colour 5 has tiles of
// 0xFF in planes 0 and 2, so 0x0F with data 0xF0 gives 0xFF there and stays 0x0F in planes 1 and
// 3. In the third row the mode is 0xCA, whose bits 1 and 3 keep planes 1 and 3 at 0x00. Tile mode
// uses neither the old byte nor the data.
const ChargerCase kChargerCases[] = {
    {"rmw takes the tile under the data", 0xC0, 5, 0x0F, 0xF0, {0xFF, 0x0F, 0xFF, 0x0F}},
    {"rmw clears planes whose tile is 0", 0xC0, 0, 0xFF, 0x3C, {0xC3, 0xC3, 0xC3, 0xC3}},
    {"disabled planes keep their bytes", 0xC2 | 0x08, 15, 0x00, 0x81, {0x81, 0x00, 0x81, 0x00}},
    {"tile mode writes the whole tile", 0x80, 6, 0x55, 0x01, {0x00, 0xFF, 0xFF, 0x00}},
};

TEST_F(Display, ChargerArithmetic) {
    for (const ChargerCase& c : kChargerCases) {
        SCOPED_TRACE(c.name);
        for (int p = 0; p < 4; ++p) gMachine.gvram.drawn(p)[123] = c.before;
        GrcgSetColor(c.mode, c.colour);
        // The write names plane 0, yet with the charger on it must reach every enabled plane, so
        // all four are checked.
        gMachine.gvram.cpu_write(gMachine.grcg, 0, 123, c.data);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(gMachine.gvram.drawn(p)[123], c.after[p]) << "plane " << p;
    }
}

TEST_F(Display, GrcgSetColorProgramsModeAndTile) {
    GrcgSetColor(0xC0, 9);
    EXPECT_EQ(gMachine.grcg.mode, 0xC0);
    // Colour 9 is 1001 in binary, hence full tiles in planes 0 and 3 only.
    const uint8_t tile[4] = {0xFF, 0x00, 0x00, 0xFF};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(gMachine.grcg.tile[p], tile[p]);
    GrcgOff();
    EXPECT_FALSE(gMachine.grcg.on());
    // With the charger off a byte goes to the plane it addresses, alone.
    gMachine.gvram.cpu_write(gMachine.grcg, 2, 7, 0x3C);
    EXPECT_EQ(gMachine.gvram.drawn(2)[7], 0x3C);
    EXPECT_EQ(gMachine.gvram.drawn(0)[7], 0);
}

// ---- fills and lines ----

struct FillCase {
    const char* name;
    ViewRect view;
    int x1, y1, x2, y2;
    // The colour is not part of the row, as every case draws in colour 3.
    Bounds expected;  // count 0: nothing drawn
};

// The sides are inclusive: 3 to 12 by 5 to 6 is 10 * 2 = 20 pixels, and the view 10 to 100 by 20
// to 50 is 91 * 31 = 2821.
const FillCase kFillCases[] = {
    {"inside", {0, 0, 639, 399}, 3, 5, 12, 6, {3, 5, 12, 6, 20}},
    {"corners in either order", {0, 0, 639, 399}, 12, 6, 3, 5, {3, 5, 12, 6, 20}},
    {"cut at the view", {10, 20, 100, 50}, 0, 0, 639, 399, {10, 20, 100, 50, 91 * 31}},
    {"cut at the screen edges", {0, 0, 639, 399}, -50, -50, 700, 500, {0, 0, 639, 399, kW * kH}},
    {"wholly right of the screen", {0, 0, 639, 399}, 640, 0, 700, 10, {kW, kH, -1, -1, 0}},
    {"wholly outside the view", {100, 100, 200, 200}, 0, 0, 99, 399, {kW, kH, -1, -1, 0}},
};

TEST_F(Display, FillBoxIsClipped) {
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.name);
        // SetPixels scans the whole screen, so what the previous row drew must go first.
        ClearGraphics();
        SetViewRect(c.view.x1, c.view.y1, c.view.x2, c.view.y2);
        GrcgSetColor(0xC0, 3);
        FillBox(c.x1, c.y1, c.x2, c.y2);
        GrcgOff();
        Bounds b = SetPixels();
        EXPECT_EQ(b.count, c.expected.count);
        // With nothing drawn the corners are only the starting values of the scan, so they are
        // compared only when pixels are expected.
        if (c.expected.count) {
            EXPECT_EQ(b.x1, c.expected.x1);
            EXPECT_EQ(b.y1, c.expected.y1);
            EXPECT_EQ(b.x2, c.expected.x2);
            EXPECT_EQ(b.y2, c.expected.y2);
            EXPECT_EQ(PixelAt(b.x1, b.y1), 3);
        }
    }
}

// The box covers x 3 to 7 of the first byte and 8 to 12 of the second. Colour 4 over 15 must clear
// planes 0, 1 and 3 inside the box and leave the other bits of both bytes alone.
TEST_F(Display, FillKeepsNeighbouringPixels) {
    GrcgSetColor(0xC0, 15);
    FillBox(0, 0, 639, 0);
    GrcgSetColor(0xC0, 4);
    FillBox(3, 0, 12, 0);  // parts of two bytes
    GrcgOff();
    for (int x = 0; x < 16; ++x) EXPECT_EQ(PixelAt(x, 0), x >= 3 && x <= 12 ? 4 : 15) << x;
}

TEST_F(Display, HLineAndVLine) {
    GrcgSetColor(0xC0, 7);
    // The arguments are the two x ends and then y, here with the larger end first: 5 to 12 is 8
    // pixels.
    HLine(12, 5, 3);
    // For VLine x comes first, then the two y ends. The part above the screen is cut, which leaves
    // y 0 to 2 in the last column, 3 pixels.
    VLine(639, 2, -5);
    GrcgOff();
    Bounds b = SetPixels();
    EXPECT_EQ(b.count, 8 + 3);
    for (int x = 5; x <= 12; ++x) EXPECT_EQ(PixelAt(x, 3), 7);
    for (int y = 0; y <= 2; ++y) EXPECT_EQ(PixelAt(639, y), 7);
}

TEST_F(Display, LineFollowsBresenham) {
    GrcgSetColor(0xC0, 2);
    Line(0, 0, 9, 3);
    GrcgOff();
    // The slope is 3/9, so y is x / 3 rounded to the nearest: x 4 gives 1.33 and so 1, x 5 gives
    // 1.67 and so 2.
    const int ys[10] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(PixelAt(x, ys[x]), 2) << x;
    // Ten pixels in all means one in each column and no stray ones.
    EXPECT_EQ(SetPixels().count, 10);
}

TEST_F(Display, LineIsClippedAtViewAndScreen) {
    SetViewRect(0, 0, 99, 99);
    GrcgSetColor(0xC0, 1);
    // The diagonal starts outside the view and ends in its corner. Only 0,0 to 99,99 is left, 100
    // pixels.
    Line(199, 199, 0, 0);
    Bounds b = SetPixels();
    EXPECT_EQ(b.count, 100);
    EXPECT_EQ(b.x2, 99);
    EXPECT_EQ(b.y2, 99);

    ClearGraphics();
    SetViewRect(0, 0, 639, 399);
    // Both ends lie off the screen. The charger still holds colour 1 from the first line, since
    // ClearGraphics does not change it.
    Line(-10, 5, 650, 5);
    GrcgOff();
    b = SetPixels();
    EXPECT_EQ(b.count, kW);  // nothing wrapped onto the lines beside
    EXPECT_EQ(b.y1, 5);
    EXPECT_EQ(b.y2, 5);
}

// ---- inversion ----

TEST_F(Display, InvertBoxFlipsOnlyTheMaskedPlanes) {
    GrcgSetColor(0xC0, 6);
    FillBox(0, 0, 31, 3);
    GrcgOff();
    // Mask 3 flips planes 0 and 1, so colour 6 becomes 6 ^ 3 = 5. From x 4 to 20 the box takes
    // part of a byte, a whole byte and part of another.
    InvertBox(20, 2, 4, 1, 3);  // corners in either order
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 32; ++x) {
            bool inside = x >= 4 && x <= 20 && y >= 1 && y <= 2;
            EXPECT_EQ(PixelAt(x, y), inside ? (6 ^ 3) : 6) << x << "," << y;
        }
    // A second inversion with the same mask undoes the first, whichever way the corners are given.
    InvertBox(4, 1, 20, 2, 3);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(PixelAt(x, 1), 6);
}

TEST_F(Display, InvertBoxIsClipped) {
    SetViewRect(0, 0, 9, 9);
    // What is left is 5 to 9 both ways, 5 * 5 = 25 pixels, and colour 0 flipped by 15 is 15.
    InvertBox(5, 5, 700, 700, 15);
    Bounds b = SetPixels();
    EXPECT_EQ(b.count, 25);
    EXPECT_EQ(b.x2, 9);
    EXPECT_EQ(PixelAt(9, 9), 15);
}

TEST_F(Display, SetViewRectIsClampedToTheScreen) {
    // The bounds are inclusive, so even y 400 is one too many and becomes 399.
    SetViewRect(-20, -1, 900, 400);
    EXPECT_EQ(View.x1, 0);
    EXPECT_EQ(View.y1, 0);
    EXPECT_EQ(View.x2, 639);
    EXPECT_EQ(View.y2, 399);
}

// ---- block copies ----

void FillPlanesWithPattern() {
    // Neighbouring bytes differ by 7, lines by 48 (80 * 7 modulo 256) and planes by 31, so a copy
    // shifted by one byte, line or plane shows up.
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < GraphicsMemory::kPlaneSize; ++i) gMachine.gvram.drawn(p)[i] = uint8_t(i * 7 + p * 31 + 1);
}

TEST_F(Display, SaveBlockLayoutAndRoundTrip) {
    FillPlanesWithPattern();
    // Columns are bytes of 8 pixels and both ends count: 10 to 12 is 3 columns, 20 to 35 is 16
    // lines.
    const int c1 = 10, l1 = 20, c2 = 12, l2 = 35, cols = 3, lines = 16;
    // The buffer holds plane after plane, each as lines of `cols` bytes: 4 * 3 * 16 = 192 bytes
    // here.
    std::vector<uint8_t> buf(4 * cols * lines);
    SaveBlock(c1, l1, c2, l2, buf.data());
    for (int p = 0; p < 4; ++p)
        for (int l = 0; l < lines; ++l)
            for (int c = 0; c < cols; ++c)
                ASSERT_EQ(buf[(p * lines + l) * cols + c], gMachine.gvram.drawn(p)[(l1 + l) * 80 + c1 + c]);

    ClearGraphics();
    RestoreBlock(c1, l1, c2, l2, buf.data());
    Bounds b = SetPixels();
    // These are limits and not exact values, because the pattern may have clear pixels along the
    // edge of the block. The second save below compares the contents.
    EXPECT_GE(b.x1, c1 * 8);
    EXPECT_LE(b.x2, c2 * 8 + 7);
    EXPECT_GE(b.y1, l1);
    EXPECT_LE(b.y2, l2);
    std::vector<uint8_t> again(buf.size());
    SaveBlock(c1, l1, c2, l2, again.data());
    EXPECT_EQ(again, buf);
}

TEST_F(Display, BlockAtColumn80IsClippedWithoutShifting) {
    // A window reaching x 639 saves byte columns up to 80; line 399, column
    // 80 would be the first byte of the next plane.
    FillPlanesWithPattern();
    // A line has byte columns 0 to 79, so of the four columns asked for only 77, 78 and 79 exist.
    const int c1 = 77, l1 = 384, c2 = 80, l2 = 399, cols = 4, lines = 16;
    std::vector<uint8_t> buf(4 * cols * lines, 0xAA);
    SaveBlock(c1, l1, c2, l2, buf.data());
    for (int p = 0; p < 4; ++p)
        for (int l = 0; l < lines; ++l) {
            // The three real columns are copied, but a line in the buffer still takes four bytes.
            // With a stride of three, every line after the first would be shifted.
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(buf[(p * lines + l) * cols + c], gMachine.gvram.drawn(p)[(l1 + l) * 80 + c1 + c]);
            // The place of column 80 keeps the filler, so the save skips it and does not read the
            // byte that follows in memory.
            ASSERT_EQ(buf[(p * lines + l) * cols + 3], 0xAA);
        }

    std::vector<uint8_t> planeStarts(4), nextLineStarts(4);
    for (int p = 0; p < 4; ++p) {
        planeStarts[p] = gMachine.gvram.drawn(p)[0];
        nextLineStarts[p] = gMachine.gvram.drawn(p)[(l1 + 1) * 80];
    }
    // The value 0x5A differs from the pattern at each of the saved places, so a stray write there
    // would be seen.
    std::vector<uint8_t> ones(buf.size(), 0x5A);
    RestoreBlock(c1, l1, c2, l2, ones.data());
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(gMachine.gvram.drawn(p)[0], planeStarts[p]);
        EXPECT_EQ(gMachine.gvram.drawn(p)[(l1 + 1) * 80], nextLineStarts[p]);
        EXPECT_EQ(gMachine.gvram.drawn(p)[399 * 80 + 79], 0x5A);
    }
}

TEST_F(Display, BlockBelowLine399IsClipped) {
    FillPlanesWithPattern();
    std::vector<uint8_t> buf(4 * 2 * 4, 0xAA);
    SaveBlock(0, 398, 1, 401, buf.data());
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(buf[(p * 4 + 1) * 2], gMachine.gvram.drawn(p)[399 * 80]);
        EXPECT_EQ(buf[(p * 4 + 2) * 2], 0xAA);
        EXPECT_EQ(buf[(p * 4 + 3) * 2 + 1], 0xAA);
    }
}

// ---- start, end, pages ----

TEST_F(Display, GraphicsStartAndEnd) {
    // Everything GraphicsStart has to set is first put wrong: both pages at 1, the display off,
    // bytes in graphics memory and a tiny view.
    outp(0xA4, 1);
    outp(0xA6, 1);
    gMachine.gvram.displayOn = false;
    std::memset(gMachine.gvram.plane[0], 0x77, sizeof gMachine.gvram.plane[0]);
    SetViewRect(5, 5, 6, 6);
    GraphicsStart();
    EXPECT_EQ(gMachine.gvram.shownPage, 0);
    EXPECT_EQ(gMachine.gvram.drawnPage, 0);
    EXPECT_TRUE(gMachine.gvram.displayOn);
    EXPECT_EQ(SetPixels().count, 0);
    EXPECT_EQ(View.x1, 0);
    EXPECT_EQ(View.x2, 639);
    EXPECT_EQ(View.y2, 399);
    EXPECT_EQ(gMachine.palette.blue[1], 15);

    GrcgSetColor(0xC0, 5);
    FillBox(0, 0, 10, 10);
    GrcgOff();
    GraphicsEnd();
    EXPECT_FALSE(gMachine.gvram.displayOn);
    EXPECT_EQ(SetPixels().count, 0);
    GraphicsShow();
    EXPECT_TRUE(gMachine.gvram.displayOn);
}

TEST_F(Display, GraphicsPagesNeedExpandedMemory) {
    GrcgSetColor(0xC0, 5);
    FillBox(0, 0, 7, 0);
    // Without expanded memory the save reports 0, and the restore after it must leave the cleared
    // screen as it is.
    EXPECT_EQ(SaveGraphicsPages(1), 0);
    ClearGraphics();
    RestoreGraphicsPages();
    EXPECT_EQ(SetPixels().count, 0);

    EmsPresent = 1;
    // The charger still holds colour 5 from the start of the test, which the last check relies on.
    FillBox(0, 0, 7, 0);
    GrcgOff();
    EXPECT_EQ(SaveGraphicsPages(1), 1);
    ClearGraphics();
    RestoreGraphicsPages();
    EXPECT_EQ(SetPixels().count, 8);
    EXPECT_EQ(PixelAt(0, 0), 5);
}

// ---- palette ----

TEST_F(Display, DefaultPaletteTableAndHardware) {
    // An entry is changed first, so DefaultPalette has to fill the table again as well as the
    // hardware.
    Palette[3][0] = 1;
    DefaultPalette();
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Palette[i][0], kDefaultLevels[i][0]);
        EXPECT_EQ(Palette[i][1], kDefaultLevels[i][1]);
        EXPECT_EQ(Palette[i][2], kDefaultLevels[i][2]);
        EXPECT_EQ(gMachine.palette.red[i], kDefaultLevels[i][0]);
        EXPECT_EQ(gMachine.palette.green[i], kDefaultLevels[i][1]);
        EXPECT_EQ(gMachine.palette.blue[i], kDefaultLevels[i][2]);
    }
}

// The eight steps are spread over 0 to 15 as step * 15 / 7, rounded: step 3 gives 6, step 4 gives
// 9. Text colours 9 and 1 both come out as 2, the faces as 0, 9, 11, 11 and 13.
TEST_F(Display, LcdPaletteShowsEightGreysByLuminance) {
    LcdPalette = 1;
    DefaultPalette();
    // Grey levels of the default colours: luminance in eight steps.
    const uint8_t kGrey[16] = {0, 2, 4, 6, 9, 11, 13, 15, 6, 2, 2, 4, 6, 6, 9, 11};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gMachine.palette.red[i], kGrey[i]);
        EXPECT_EQ(gMachine.palette.green[i], kGrey[i]);
        EXPECT_EQ(gMachine.palette.blue[i], kGrey[i]);
        EXPECT_EQ(Palette[i][0], kDefaultLevels[i][0]);  // the table keeps its colours
    }
    // The editor's text (9, 1) on its faces (14, 15, 5, 6) and black stays apart.
    for (int text : {9, 1})
        for (int face : {0, 14, 15, 5, 6}) EXPECT_NE(gMachine.palette.green[text], gMachine.palette.green[face]);

    // Changing the flag does nothing until the palette is applied. ApplyPalette alone brings the
    // colours back, because the table never took the greys.
    LcdPalette = 0;
    ApplyPalette();
    EXPECT_EQ(gMachine.palette.red[14], 10);
    EXPECT_EQ(gMachine.palette.blue[14], 0);
}

}  // namespace
