#pragma once
// Clipping and plane writes shared by the kit's drawing services.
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

// The pixels under `mask` at byte offset `off` of the drawn page take the
// colour's bit in every plane (the charger is not involved).
inline void PutColourBits(int off, uint8_t mask, int colour) {
    for (int p = 0; p < 4; ++p) {
        uint8_t& b = gMachine.gvram.drawn(p)[off];
        b = (colour >> p & 1) ? uint8_t(b | mask) : uint8_t(b & ~mask);
    }
}
