#pragma once
// Reading pixels back from the drawn graphics page in tests.
#include "machine.h"

// The colour number of pixel (x, y): bit n from plane n.
inline int PixelAt(int x, int y) {
    int off = y * 80 + (x >> 3), bit = 7 - (x & 7), c = 0;
    for (int p = 0; p < 4; ++p) c |= (gMachine.gvram.drawn(p)[off] >> bit & 1) << p;
    return c;
}
