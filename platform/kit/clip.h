#pragma once
// Clipping and the screen accesses shared by the kit's drawing services.
#include <cstdint>

#include "kit.h"
#include "machine.h"

struct ClipBox {
    int x1, y1, x2, y2;
    bool empty() const { return x1 > x2 || y1 > y2; }
};

// The view rectangle cut to the screen.
inline ClipBox ViewClip() {
    auto max = [](int a, int b) { return a > b ? a : b; };
    auto min = [](int a, int b) { return a < b ? a : b; };
    return {max(View.x1, 0), max(View.y1, 0), min(View.x2, 639), min(View.y2, 399)};
}

// A box given by two corners in either order, cut to the view and the screen.
inline ClipBox ClipToView(int x1, int y1, int x2, int y2) {
    if (x1 > x2) { int t = x1; x1 = x2; x2 = t; }
    if (y1 > y2) { int t = y1; y1 = y2; y2 = t; }
    ClipBox v = ViewClip();
    return {x1 > v.x1 ? x1 : v.x1, y1 > v.y1 ? y1 : v.y1, x2 < v.x2 ? x2 : v.x2, y2 < v.y2 ? y2 : v.y2};
}

// The bits of byte column `col` that lie in pixels xa..xb.
inline uint8_t SpanMask(int col, int xa, int xb) {
    int left = col * 8;
    int lo = xa > left ? xa : left, hi = xb < left + 7 ? xb : left + 7;
    if (lo > hi) return 0;
    return uint8_t((0xFFu >> (lo - left)) & (0xFFu << (7 - (hi - left))));
}

// The CPU's byte accesses to plane p of the drawn page: through the graphic
// charger as it is programmed, as every drawing service writes the screen.
inline uint8_t ScreenRead(int p, int off) { return gMachine.gvram.cpu_read(gMachine.grcg, p, off); }
inline void ScreenWrite(int p, int off, uint8_t d) { gMachine.gvram.cpu_write(gMachine.grcg, p, off, d); }

// The byte columns of pixels x1..x2 (x1 <= x2) of a line as a drawing loop
// walks them, left to right: the first byte under its mask, whole bytes
// (first + 1 .. last - 1), the last byte under its mask. A span within one
// byte has first == last and both edges in firstMask.
struct RowSpan {
    int first, last;
    uint8_t firstMask, lastMask;
};
inline RowSpan SpanOf(int x1, int x2) {
    RowSpan s{x1 >> 3, x2 >> 3, uint8_t(0xFFu >> (x1 & 7)), uint8_t(0xFFu << (7 - (x2 & 7)))};
    if (s.first == s.last) s.firstMask &= s.lastMask;
    return s;
}

// The pixels under `mask` at byte offset `off` take their bits from the four
// plane bytes: each plane read, merged and written back in turn, the way
// patterns and text are drawn with the charger off.
inline void PutPlaneBits(int off, uint8_t mask, const uint8_t planes[4]) {
    for (int p = 0; p < 4; ++p) {
        uint8_t b = ScreenRead(p, off);
        ScreenWrite(p, off, uint8_t((b & ~mask) | (planes[p] & mask)));
    }
}

// The same in one colour.
inline void PutColourBits(int off, uint8_t mask, int colour) {
    const uint8_t planes[4] = {uint8_t(colour & 1 ? 0xFF : 0), uint8_t(colour & 2 ? 0xFF : 0),
                               uint8_t(colour & 4 ? 0xFF : 0), uint8_t(colour & 8 ? 0xFF : 0)};
    PutPlaneBits(off, mask, planes);
}
