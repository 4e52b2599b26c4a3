#pragma once
#include <cstdint>

// PC-9801 scan codes of the keys the kit treats specially.
namespace Scan {
constexpr uint8_t Esc = 0x00, Bs = 0x0E, Tab = 0x0F, Return = 0x1C, Space = 0x34,
    RollUp = 0x36, RollDown = 0x37, Ins = 0x38, Del = 0x39, Up = 0x3A, Left = 0x3B,
    Right = 0x3C, Down = 0x3D, HomeClr = 0x3E, Help = 0x3F, Stop = 0x60,
    F1 = 0x62, F10 = 0x6B, Char = 0x7F;  // Char: a printable key; the code is in `ch`
}

// The keyboard BIOS: its key buffer and the shift state in the work area.
struct Keyboard {
    struct Key { uint8_t scan; uint8_t ch; };
    static constexpr int kSize = 16;
    Key buffer[kSize];
    int head, count;
    uint8_t shiftState;  // bit 0 SHIFT, 1 CAPS, 2 KANA, 3 GRPH, 4 CTRL

    void reset() { head = count = 0; shiftState = 0; }
    bool push(Key k) {
        if (count == kSize) return false;
        buffer[(head + count) % kSize] = k;
        ++count;
        return true;
    }
    bool pop(Key& k) {
        if (!count) return false;
        k = buffer[head];
        head = (head + 1) % kSize;
        --count;
        return true;
    }
};
