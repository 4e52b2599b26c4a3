// The CPU's accesses to graphics memory go through the graphic charger, and
// so does every drawing service: fills and lines take the charger's colour,
// while text, inversion and block copies are drawn with it off and come out
// wrong when a painter leaves it on, as on the machine.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit.h"
#include "machine.h"
#include "tests/pictures.h"

namespace {

using pictures::PixelAt;

class Charger : public ::testing::Test {
protected:
    void SetUp() override {
        gMachine.reset();
        GraphicsStart();
    }
    void TearDown() override {
        GrcgOff();
        SetViewRect(0, 0, 639, 399);
    }
    static void Paint(int colour) {
        GrcgSetColor(0xC0, colour);
        FillBox(0, 0, 639, 399);
        GrcgOff();
    }
    static std::vector<uint8_t> Planes() {
        std::vector<uint8_t> s;
        for (int p = 0; p < 4; ++p) s.insert(s.end(), gMachine.gvram.drawn(p), gMachine.gvram.drawn(p) + 32000);
        return s;
    }
};

// ---- the CPU's reads ----

struct ReadCase {
    const char* name;
    uint8_t mode;
    int colour;
    int pixels[8];  // colours of the byte's pixels, left first
    int addressed;  // the plane the CPU reads
    uint8_t expected;
};

const ReadCase kReadCases[] = {
    {"off: the addressed plane", 0x00, 0, {5, 5, 4, 1, 5, 7, 0, 13}, 2, 0xED},
    {"read-modify-write: a plain read", 0xC0, 5, {5, 5, 4, 1, 5, 7, 0, 13}, 3, 0x01},
    {"tile mode: the pixels of the tile's colour", 0x80, 5, {5, 5, 4, 1, 5, 7, 0, 13}, 1, 0xC8},
    {"tile mode leaves disabled planes out", 0x82, 5, {5, 5, 4, 1, 5, 7, 0, 13}, 0, 0xCC},
};

TEST_F(Charger, CpuReads) {
    const int off = 40 * 80 + 9;
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        for (int p = 0; p < 4; ++p) {
            uint8_t b = 0;
            for (int i = 0; i < 8; ++i) b |= uint8_t((c.pixels[i] >> p & 1) << (7 - i));
            gMachine.gvram.drawn(p)[off] = b;
        }
        GrcgSetColor(c.mode, c.colour);
        EXPECT_EQ(gMachine.gvram.cpu_read(gMachine.grcg, c.addressed, off), c.expected);
        GrcgOff();
    }
}

// ---- fills and lines: through the charger, in its colour ----

TEST_F(Charger, FillBoxTakesTheChargerColour) {
    Paint(6);
    GrcgSetColor(0xC0, 13);
    FillBox(3, 2, 20, 5);
    GrcgOff();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(PixelAt(x, y), x >= 3 && x <= 20 && y >= 2 && y <= 5 ? 13 : 6) << x << "," << y;
}

TEST_F(Charger, FillWithoutTheChargerSetsPlaneZeroOnly) {
    // A painter that forgets GrcgSetColor writes the pixel mask to the
    // blue plane alone.
    Paint(6);
    FillBox(3, 0, 12, 0);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(PixelAt(x, 0), x >= 3 && x <= 12 ? 7 : 6) << x;
}

TEST_F(Charger, FillInTileModeWritesWholeBytes) {
    Paint(6);
    GrcgSetColor(0x80, 13);
    HLine(3, 12, 0);
    GrcgOff();
    for (int x = 0; x < 24; ++x) EXPECT_EQ(PixelAt(x, 0), x < 16 ? 13 : 6) << x;
}

// ---- drawn with the charger off ----

TEST_F(Charger, TextTakesTheTileColourWhenTheChargerIsLeftOn) {
    BuildHalfWidthFont();
    Paint(14);
    PutGraphicText(16, 16, 16, "A", 9);
    std::vector<int> glyph;  // the pixels the glyph sets
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 24; ++x)
            if (PixelAt(x, y) == 9) glyph.push_back(y * 640 + x);
            else ASSERT_EQ(PixelAt(x, y), 14);
    ASSERT_GT(glyph.size(), 10u);

    Paint(14);
    GrcgSetColor(0xC0, 2);
    PutGraphicText(16, 16, 16, "A", 9);
    GrcgOff();
    for (int at : glyph) EXPECT_EQ(PixelAt(at % 640, at / 640), 2) << at % 640 << "," << at / 640;
}

TEST_F(Charger, InvertBoxPaintsTheTileColourWhenTheChargerIsLeftOn) {
    Paint(6);
    InvertBox(0, 0, 15, 0, 3);
    for (int x = 0; x < 16; ++x) ASSERT_EQ(PixelAt(x, 0), 6 ^ 3) << x;

    Paint(6);
    GrcgSetColor(0xC0, 1);
    InvertBox(0, 0, 15, 0, 3);
    GrcgOff();
    for (int x = 0; x < 16; ++x) EXPECT_EQ(PixelAt(x, 0), 1) << x;
}

TEST_F(Charger, RestoreBlockPaintsTheTileColourWhenTheChargerIsLeftOn) {
    Paint(6);
    uint8_t saved[4 * 2 * 3];
    SaveBlock(4, 10, 5, 12, saved);
    Paint(0);
    RestoreBlock(4, 10, 5, 12, saved);
    for (int x = 32; x < 48; ++x) ASSERT_EQ(PixelAt(x, 11), 6) << x;

    Paint(0);
    GrcgSetColor(0xC0, 4);
    RestoreBlock(4, 10, 5, 12, saved);
    GrcgOff();
    for (int x = 32; x < 48; ++x) EXPECT_EQ(PixelAt(x, 11), 4) << x;
}

TEST_F(Charger, SaveBlockInTileModeSavesTheTileCompare) {
    Paint(6);
    FillBox(0, 0, 3, 0);  // no charger: pixels 0-3 of line 0 become 7
    uint8_t off[4], on[4];
    SaveBlock(0, 0, 0, 0, off);
    GrcgSetColor(0x80, 6);
    SaveBlock(0, 0, 0, 0, on);
    GrcgOff();
    const uint8_t planes[4] = {0xF0, 0xFF, 0xFF, 0x00};
    EXPECT_EQ(std::memcmp(off, planes, 4), 0);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(on[p], 0x0F) << p;  // pixels 4-7 are of colour 6
}

TEST_F(Charger, EveryServiceLeavesTheChargerAsItFoundIt) {
    // Drawing never switches the charger: the painter does.
    GrcgSetColor(0xC0, 9);
    const std::vector<uint8_t> before = Planes();
    uint8_t block[4 * 3];
    SaveBlock(0, 0, 2, 0, block);
    PutGraphicText(0, 100, 16, "x", 3);
    InvertBox(0, 200, 7, 200, 15);
    EXPECT_NE(Planes(), before);
    EXPECT_EQ(gMachine.grcg.mode, 0xC0);
    EXPECT_EQ(gMachine.grcg.tile[0], 0xFF);
    EXPECT_EQ(gMachine.grcg.tile[1], 0x00);
    EXPECT_EQ(gMachine.grcg.tile[3], 0xFF);
}

}  // namespace
