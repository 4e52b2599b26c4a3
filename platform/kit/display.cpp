// The graphics screen: start and end, palette, the graphic charger, fills and
// lines drawn through it, inversion, the view rectangle and block copies.
#include <cstring>
#include <vector>

#include "clip.h"
#include "kit.h"
#include "machine.h"

uint8_t Palette[16][3];
int LcdPalette = 0;
int EmsPresent = 0;
ViewRect View = {0, 0, 639, 399};

namespace {

constexpr int kCols = GraphicsMemory::kBytesPerLine, kLines = GraphicsMemory::kLines;
constexpr int kPlaneSize = GraphicsMemory::kPlaneSize;

// Red, green, blue levels of the sixteen colours the platform starts with.
const uint8_t kDefaultPalette[16][3] = {
    {0, 0, 0},   {0, 0, 15},  {15, 0, 0},  {15, 0, 15}, {0, 15, 0},   {0, 15, 15},   {15, 15, 0},   {15, 15, 15},
    {7, 7, 7},   {0, 0, 10},  {10, 0, 0},  {10, 0, 10}, {0, 10, 0},   {0, 10, 10},   {10, 10, 0},   {10, 10, 10},
};

// Pages kept in expanded memory by SaveGraphicsPages (host memory stands in
// for the expanded memory board).
std::vector<uint8_t> gEmsPages[2];

// Fills and lines write the pixel mask into plane 0's address: with the
// charger on in its colour the pixels take that colour in every plane.
void ByteWrite(int col, int y, uint8_t mask) {
    if (mask) ScreenWrite(0, y * kCols + col, mask);
}

void Plot(int x, int y, const ClipBox& c) {
    if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) return;
    ByteWrite(x >> 3, y, uint8_t(0x80u >> (x & 7)));
}

// Liquid-crystal grey: the colour's luminance (0.299 R + 0.587 G + 0.114 B)
// rounded to one of eight steps, shown as the levels 0, 2, 4, 6, 9, 11, 13,
// 15. Luminance keeps the order of brightness the colour screen has, so the
// editor's dark text stays dark on its lighter faces (default colours 9 and 1
// give step 1, the background 14 step 4, its light edge 15 step 5, white 7).
int LcdGreyLevel(int red, int green, int blue) {
    int y = 299 * red + 587 * green + 114 * blue;  // 0..15000
    int step = (y * 7 + 7500) / 15000;
    return (step * 15 + 3) / 7;
}

}  // namespace

void GraphicsStart() {
    outp(0xA4, 0);
    outp(0xA6, 0);
    GrcgOff();
    ClearGraphics();
    View = {0, 0, 639, 399};
    DefaultPalette();
    gMachine.gvram.displayOn = true;
}

void GraphicsEnd() {
    gMachine.gvram.displayOn = false;
    ClearGraphics();
}

void GraphicsShow() { gMachine.gvram.displayOn = true; }

void ClearGraphics() {
    for (int p = 0; p < 4; ++p) std::memset(gMachine.gvram.drawn(p), 0, kPlaneSize);
}

int SaveGraphicsPages(int pageMask) {
    if (!EmsPresent) return 0;
    for (int page = 0; page < 2; ++page) {
        gEmsPages[page].clear();
        if (!(pageMask >> page & 1)) continue;
        const uint8_t* src = gMachine.gvram.plane[page][0];
        gEmsPages[page].assign(src, src + 4 * kPlaneSize);
    }
    return 1;
}

void RestoreGraphicsPages() {
    if (!EmsPresent) return;
    for (int page = 0; page < 2; ++page) {
        if (gEmsPages[page].empty()) continue;
        gMachine.gvram.load_page(page, gEmsPages[page].data());
        gEmsPages[page].clear();
    }
}

void DefaultPalette() {
    std::memcpy(Palette, kDefaultPalette, sizeof Palette);
    ApplyPalette();
}

void ApplyPalette() {
    for (int i = 0; i < 16; ++i) {
        int r = Palette[i][0] & 15, g = Palette[i][1] & 15, b = Palette[i][2] & 15;
        if (LcdPalette == 1) r = g = b = LcdGreyLevel(r, g, b);
        outp(0xA8, uint8_t(i));
        outp(0xAA, uint8_t(g));
        outp(0xAC, uint8_t(r));
        outp(0xAE, uint8_t(b));
    }
}

void GrcgSetColor(int mode, int colour) {
    outp(0x7C, uint8_t(mode));
    for (int p = 0; p < 4; ++p) outp(0x7E, (colour >> p & 1) ? 0xFF : 0x00);
}

void GrcgOff() { outp(0x7C, 0); }

void FillBox(int x1, int y1, int x2, int y2) {
    ClipBox b = ClipToView(x1, y1, x2, y2);
    if (b.empty()) return;
    const RowSpan s = SpanOf(b.x1, b.x2);
    for (int y = b.y1; y <= b.y2; ++y) {
        ByteWrite(s.first, y, s.firstMask);
        if (s.last == s.first) continue;
        gMachine.gvram.cpu_write_run(gMachine.grcg, 0, y * kCols + s.first + 1, s.last - s.first - 1, 0xFF);
        ByteWrite(s.last, y, s.lastMask);
    }
}

void HLine(int x1, int x2, int y) { FillBox(x1, y, x2, y); }
void VLine(int x, int y1, int y2) { FillBox(x, y1, x, y2); }

void Line(int x1, int y1, int x2, int y2) {
    ClipBox c = ViewClip();
    int dx = x2 > x1 ? x2 - x1 : x1 - x2, sx = x1 < x2 ? 1 : -1;
    int dy = y2 > y1 ? y2 - y1 : y1 - y2, sy = y1 < y2 ? 1 : -1;
    int err = dx - dy;
    for (;;) {
        Plot(x1, y1, c);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 > -dy) { err -= dy; x1 += sx; }
        if (e2 < dx) { err += dx; y1 += sy; }
    }
}

void InvertBox(int x1, int y1, int x2, int y2, int planeMask) {
    ClipBox b = ClipToView(x1, y1, x2, y2);
    if (b.empty()) return;
    // Each plane's bytes read, flipped under the span and written back.
    const RowSpan s = SpanOf(b.x1, b.x2);
    auto flip = [](int p, int off, uint8_t mask) { ScreenWrite(p, off, uint8_t(ScreenRead(p, off) ^ mask)); };
    for (int p = 0; p < 4; ++p) {
        if (!(planeMask >> p & 1)) continue;
        for (int y = b.y1; y <= b.y2; ++y) {
            const int off = y * kCols;
            flip(p, off + s.first, s.firstMask);
            if (s.last == s.first) continue;
            gMachine.gvram.cpu_modify_run(gMachine.grcg, p, off + s.first + 1, s.last - s.first - 1,
                                          [](uint8_t v) { return uint8_t(~v); });
            flip(p, off + s.last, s.lastMask);
        }
    }
}

void SetViewRect(int x1, int y1, int x2, int y2) {
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    View = {clamp(x1, 639), clamp(y1, 399), clamp(x2, 639), clamp(y2, 399)};
}

// Buffer layout: plane 0 first; in each plane the lines from the top, each
// line's columns from the left, (col2 - col1 + 1) bytes a line. Parts of the
// block off the screen keep their place in the buffer and are not copied.
// The copies are CPU reads and writes plane by plane: meant for the charger
// off, as are InvertBox, patterns and text.
namespace {
template <typename Copy>
void ForEachBlockByte(int col1, int line1, int col2, int line2, Copy copy) {
    int cols = col2 - col1 + 1, lines = line2 - line1 + 1;
    if (cols <= 0 || lines <= 0) return;
    for (int p = 0; p < 4; ++p)
        for (int l = 0; l < lines; ++l) {
            int y = line1 + l;
            if (y < 0 || y >= kLines) continue;
            for (int c = 0; c < cols; ++c) {
                int x = col1 + c;
                if (x < 0 || x >= kCols) continue;
                copy(p, y * kCols + x, (p * lines + l) * cols + c);
            }
        }
}
}  // namespace

void SaveBlock(int col1, int line1, int col2, int line2, void* buffer) {
    uint8_t* buf = static_cast<uint8_t*>(buffer);
    ForEachBlockByte(col1, line1, col2, line2, [buf](int p, int off, int i) { buf[i] = ScreenRead(p, off); });
}

void RestoreBlock(int col1, int line1, int col2, int line2, const void* buffer) {
    const uint8_t* buf = static_cast<const uint8_t*>(buffer);
    ForEachBlockByte(col1, line1, col2, line2, [buf](int p, int off, int i) { ScreenWrite(p, off, buf[i]); });
}
