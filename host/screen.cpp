// The monitor picture: the shown graphics page through the palette, the text
// screen in front.
#include "screen.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "font.h"
#include "machine.h"

namespace {

constexpr int kCellW = 8, kCellH = 16;

void ComposeGraphics(const Machine& m, const uint8_t (&lut)[16][3], int y0, int y1, uint8_t* rgb) {
    const GraphicsMemory& g = m.gvram;
    const uint8_t* planes[4] = {g.shown(0), g.shown(1), g.shown(2), g.shown(3)};
    constexpr int kLineBytes = kScreenW / 8;
    for (int off = y0 * kLineBytes; off < y1 * kLineBytes; ++off) {
        uint8_t b0 = planes[0][off], b1 = planes[1][off], b2 = planes[2][off], b3 = planes[3][off];
        uint8_t* px = rgb + size_t(off) * 8 * 3;
        for (int bit = 7; bit >= 0; --bit, px += 3) {
            // Plane p gives bit p of the colour number, so a dot set in planes 0 and 2 takes
            // palette entry 5.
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

// Lines `from` to `to` (exclusive) of a cell.
void ComposeCell(uint16_t code, uint8_t attr, int col, int row, int from, int to, uint8_t* rgb) {
    if (!(attr & 0x01)) return;  // hidden cell
    const uint8_t colour[3] = {uint8_t((attr & 0x40) ? 255 : 0), uint8_t((attr & 0x80) ? 255 : 0),
                               uint8_t((attr & 0x20) ? 255 : 0)};
    for (int line = from; line < to; ++line) {
        uint8_t dots = CellLine(code, line);
        // The underline goes in before the reverse, so a reversed cell shows it as a bottom line
        // without dots.
        if ((attr & 0x08) && line == kCellH - 1) dots = 0xFF;  // underline
        if (attr & 0x04) dots = uint8_t(~dots);                // reverse
        uint8_t* px = rgb + (size_t(row * kCellH + line) * kScreenW + size_t(col) * kCellW) * 3;
        // Unset dots leave the pixel alone, so the graphics or the black must already be in place.
        for (int bit = 7; bit >= 0; --bit, px += 3)
            if (dots >> bit & 1) std::memcpy(px, colour, 3);
    }
}

}  // namespace

void ComposeScreen(Machine& m, uint8_t* rgb) { ComposeScreenRows(m, 0, kScreenH, rgb); }

void ComposeScreenRows(Machine& m, int y0, int y1, uint8_t* rgb) {
    // An inverted range must stop here: its negative height would become a huge size_t in the
    // memset.
    if (y0 >= y1) return;
    if (m.gvram.displayOn) {
        uint8_t lut[16][3];
        {
            std::lock_guard<std::mutex> g(m.ioLock);
            for (int i = 0; i < 16; ++i) {
                // Masking to 0-15 keeps the product within a byte: 15 gives 255.
                lut[i][0] = uint8_t(17 * (m.palette.red[i] & 15));
                lut[i][1] = uint8_t(17 * (m.palette.green[i] & 15));
                lut[i][2] = uint8_t(17 * (m.palette.blue[i] & 15));
            }
        }
        ComposeGraphics(m, lut, y0, y1, rgb);
    } else {
        std::memset(rgb + size_t(y0) * kScreenW * 3, 0, size_t(y1 - y0) * kScreenW * 3);
    }
    if (!m.tvram.displayOn) return;
    for (int row = y0 / kCellH; row * kCellH < y1; ++row) {
        int from = std::max(y0 - row * kCellH, 0), to = std::min(y1 - row * kCellH, kCellH);
        for (int col = 0; col < TextMemory::kCols; ++col)
            ComposeCell(m.tvram.code[row][col], m.tvram.attr[row][col], col, row, from, to, rgb);
    }
}

void ComposeChangedRows(Machine& m, const uint8_t* rows, uint8_t* rgb) {
    for (int y = 0; y < kScreenH;) {
        if (!rows[y]) {
            ++y;
            continue;
        }
        int end = y;
        while (end < kScreenH && rows[end]) ++end;
        // A run of set flags takes one call: flags 3, 4 and 5 compose rows 3 to 6, exclusive.
        ComposeScreenRows(m, y, end, rgb);
        y = end;
    }
}
