// The monitor picture: the shown graphics page through the palette, the text
// screen in front.
#include "screen.h"

#include <cstring>
#include <mutex>

#include "font.h"
#include "machine.h"

namespace {

constexpr int kCellW = 8, kCellH = 16;

void ComposeGraphics(const Machine& m, const uint8_t (&lut)[16][3], uint8_t* rgb) {
    const GraphicsMemory& g = m.gvram;
    const uint8_t* planes[4] = {g.shown(0), g.shown(1), g.shown(2), g.shown(3)};
    for (int off = 0; off < GraphicsMemory::kPlaneSize; ++off) {
        uint8_t b0 = planes[0][off], b1 = planes[1][off], b2 = planes[2][off], b3 = planes[3][off];
        uint8_t* px = rgb + size_t(off) * 8 * 3;
        for (int bit = 7; bit >= 0; --bit, px += 3) {
            int c = (b0 >> bit & 1) | (b1 >> bit & 1) << 1 | (b2 >> bit & 1) << 2 | (b3 >> bit & 1) << 3;
            std::memcpy(px, lut[c], 3);
        }
    }
}

// The dots of one line of a cell's glyph, high bit left.
uint8_t CellLine(uint16_t code, int line) {
    if (code < 0x100) return HalfWidthGlyph(uint8_t(code))[line];
    const uint8_t* g = FullWidthGlyph(uint16_t(code & 0x7FFF));
    return g[2 * line + ((code & 0x8000) ? 1 : 0)];
}

void ComposeCell(uint16_t code, uint8_t attr, int col, int row, uint8_t* rgb) {
    if (!(attr & 0x01)) return;  // hidden cell
    const uint8_t colour[3] = {uint8_t((attr & 0x40) ? 255 : 0), uint8_t((attr & 0x80) ? 255 : 0),
                               uint8_t((attr & 0x20) ? 255 : 0)};
    for (int line = 0; line < kCellH; ++line) {
        uint8_t dots = CellLine(code, line);
        if ((attr & 0x08) && line == kCellH - 1) dots = 0xFF;  // underline
        if (attr & 0x04) dots = uint8_t(~dots);                // reverse
        uint8_t* px = rgb + (size_t(row * kCellH + line) * kScreenW + size_t(col) * kCellW) * 3;
        for (int bit = 7; bit >= 0; --bit, px += 3)
            if (dots >> bit & 1) std::memcpy(px, colour, 3);
    }
}

}  // namespace

void ComposeScreen(Machine& m, uint8_t* rgb) {
    if (m.gvram.displayOn) {
        uint8_t lut[16][3];
        {
            std::lock_guard<std::mutex> g(m.ioLock);
            for (int i = 0; i < 16; ++i) {
                lut[i][0] = uint8_t(17 * (m.palette.red[i] & 15));
                lut[i][1] = uint8_t(17 * (m.palette.green[i] & 15));
                lut[i][2] = uint8_t(17 * (m.palette.blue[i] & 15));
            }
        }
        ComposeGraphics(m, lut, rgb);
    } else {
        std::memset(rgb, 0, size_t(kScreenW) * kScreenH * 3);
    }
    if (!m.tvram.displayOn) return;
    for (int row = 0; row < TextMemory::kRows; ++row)
        for (int col = 0; col < TextMemory::kCols; ++col)
            ComposeCell(m.tvram.code[row][col], m.tvram.attr[row][col], col, row, rgb);
}
