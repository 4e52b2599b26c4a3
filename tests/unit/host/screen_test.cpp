// The composed monitor picture: graphics through the palette, the text
// screen in front, and its PNG file.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <vector>

#include "font.h"
#include "kit.h"
#include "machine.h"
#include "screen.h"
#include "tests/pictures.h"

namespace {

using pictures::Rgb;

class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        gMachine.reset();
        LcdPalette = 0;
        GraphicsStart();
        GrcgSetColor(0xC0, 14);  // (10, 10, 0)
        FillBox(0, 0, 639, 399);
        GrcgOff();
    }
    void Compose() { ComposeScreen(gMachine, pixels.data()); }
    Rgb At(int x, int y) const {
        // Three bytes a pixel, row after row without padding, in the order red, green, blue.
        const uint8_t* p = &pixels[(size_t(y) * kScreenW + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    // Every pixel of cell (col, row): `on` where the dot is set, else `off`.
    void ExpectCell(int col, int row, const uint8_t* lines, Rgb on, Rgb off) {
        // Each byte of lines is one row of eight dots with bit 7 leftmost. A failed ASSERT leaves
        // only this helper, so a bad cell reports one dot and the test goes on to its next cell.
        for (int l = 0; l < 16; ++l)
            for (int dx = 0; dx < 8; ++dx)
                ASSERT_EQ(At(col * 8 + dx, row * 16 + l), (lines[l] >> (7 - dx) & 1) ? on : off)
                    << "cell " << col << "," << row << " dot " << dx << "," << l;
    }
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kScreenW) * kScreenH * 3);
};

// Palette levels run from 0 to 15 and are multiplied by 17 to fill a byte: level 10 gives 170.
const Rgb kBackground{170, 170, 0};

TEST_F(Screen, GraphicsThroughThePalette) {
    // Chooses the palette entry that the next three writes set. They come green, red, blue, so
    // levels 2, 1, 3 read back as {17, 34, 51}.
    outp(0xA8, 3);
    outp(0xAA, 2);  // green
    outp(0xAC, 1);  // red
    outp(0xAE, 3);  // blue
    GrcgSetColor(0xC0, 3);
    FillBox(100, 200, 100, 200);
    GrcgOff();
    Compose();
    EXPECT_EQ(At(100, 200), (Rgb{17, 34, 51}));
    EXPECT_EQ(At(101, 200), kBackground);
    GraphicsEnd();
    Compose();
    EXPECT_EQ(At(100, 200), (Rgb{0, 0, 0}));
}

TEST_F(Screen, ShownPageIsComposed) {
    // Port 0xA6 chooses the page drawn on and 0xA4 the page shown, so the clearing stays unseen
    // until the second is written.
    outp(0xA6, 1);
    ClearGraphics();  // page 1 black, page 0 still shown
    Compose();
    EXPECT_EQ(At(0, 0), kBackground);
    outp(0xA4, 1);
    Compose();
    EXPECT_EQ(At(0, 0), (Rgb{0, 0, 0}));
}

TEST_F(Screen, TextOverGraphics) {
    // The attribute's top three bits are green, red and blue. Bit 0 shows the character, bit 2
    // reverses it and bit 3 underlines it: 0x25 is blue, reversed and shown, while 0x40 is red but
    // hidden.
    PutText(0, 0, "A", 0x41);          // red
    PutText(1, 0, "A", 0x25);          // blue, reverse
    PutText(2, 0, " ", 0x89);          // green, underline
    PutText(3, 0, "A", 0x40);          // hidden
    PutText(4, 0, "A", 0x01);          // black
    PutText(5, 0, "\x8c\xf8", 0xE1);   // 効, white
    Compose();
    const uint8_t* a = HalfWidthGlyph('A');
    ExpectCell(0, 0, a, {255, 0, 0}, kBackground);
    uint8_t reversed[16];
    for (int l = 0; l < 16; ++l) reversed[l] = uint8_t(~a[l]);
    ExpectCell(1, 0, reversed, {0, 0, 255}, kBackground);
    uint8_t underline[16] = {};
    underline[15] = 0xFF;
    ExpectCell(2, 0, underline, {0, 255, 0}, kBackground);
    // No dot is set, so the colour passed for set dots is never compared and the whole cell must
    // show the graphics.
    const uint8_t blank[16] = {};
    ExpectCell(3, 0, blank, {0, 0, 0}, kBackground);
    // Black text is still drawn, unlike the hidden cell before it.
    ExpectCell(4, 0, a, {0, 0, 0}, kBackground);
    const uint8_t* kou = FullWidthGlyph(0x387A);
    uint8_t left[16], right[16];
    // A full-width glyph has two bytes a line, the left half first; the halves fill cells 5 and 6.
    for (int l = 0; l < 16; ++l) left[l] = kou[2 * l], right[l] = kou[2 * l + 1];
    ExpectCell(5, 0, left, {255, 255, 255}, kBackground);
    ExpectCell(6, 0, right, {255, 255, 255}, kBackground);
    ExpectCell(7, 0, blank, {0, 0, 0}, kBackground);  // blank cells are transparent

    gMachine.tvram.displayOn = false;
    Compose();
    ExpectCell(0, 0, blank, {0, 0, 0}, kBackground);
}

TEST_F(Screen, TextWithGraphicsOff) {
    GraphicsEnd();
    // The last cell, whose corner dot is 79 * 8 + 7 = 639 across and 24 * 16 + 15 = 399 down.
    PutText(79, 24, "A", 0xE1);
    Compose();
    ExpectCell(79, 24, HalfWidthGlyph('A'), {255, 255, 255}, {0, 0, 0});
}

TEST(Png, WritesRgbThatReadsBack) {
    std::vector<uint8_t> rgb(4 * 3 * 3);
    // The values wrap past 255 but all 36 stay different, so swapped channels, pixels or rows
    // would show.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 11);
    std::string path = ::testing::TempDir() + "screen_test.png";
    ASSERT_TRUE(WritePng(path, rgb.data(), 4, 3));
    pictures::Image back = pictures::ReadPng(path);
    EXPECT_EQ(back.w, 4);
    EXPECT_EQ(back.h, 3);
    EXPECT_EQ(back.rgb, rgb);
    std::remove(path.c_str());
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", rgb.data(), 4, 3));
}

}  // namespace
