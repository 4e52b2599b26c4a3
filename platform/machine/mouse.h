#pragma once
#include <cstdint>

// The mouse as the host reports it: an absolute position in screen pixels
// and the buttons (bit 0 left, bit 1 right).
struct MouseDevice {
    int x, y;
    uint8_t buttons;
    bool moved;  // the host set a new position since the kit last read it

    void reset() { x = 320; y = 200; buttons = 0; moved = false; }
    void set(int nx, int ny) { x = nx; y = ny; moved = true; }
};
