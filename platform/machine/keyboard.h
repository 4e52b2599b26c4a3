#pragma once
#include <cstdint>

// PC-9801 scan codes of the keys the kit treats specially.
namespace Scan {
constexpr uint8_t Esc = 0x00, Bs = 0x0E, Tab = 0x0F, Return = 0x1C, Space = 0x34,
    RollUp = 0x36, RollDown = 0x37, Ins = 0x38, Del = 0x39, Up = 0x3A, Left = 0x3B,
    Right = 0x3C, Down = 0x3D, HomeClr = 0x3E, Help = 0x3F, Stop = 0x60,
    F1 = 0x62, F10 = 0x6B, Char = 0x7F;  // Char: a printable key; the code is in `ch`
}

// The keyboard BIOS: its key buffer, the shift state, and the soft-key
// definitions of the function keys.
//
// Modifiers: `shiftState` is what is held down now (the window host follows
// the real keys; the headless host follows `hold`/`release`). A key typed with
// modifiers carries them in `mods`; while the program reads that key they
// count as held too (`readMods`, cleared when a poll finds the buffer empty).
struct Keyboard {
    struct Key { uint8_t scan; uint8_t ch; uint8_t mods = 0; };
    static constexpr int kSize = 16;
    Key buffer[kSize];
    int head, count;
    uint8_t shiftState;  // bit 0 SHIFT, 1 CAPS, 2 KANA, 3 GRPH, 4 CTRL
    uint8_t readMods;    // modifiers of the key read last
    static constexpr int kSoftKeys = 20, kSoftKeyLen = 16;
    uint8_t softKeys[kSoftKeys][kSoftKeyLen];  // f1-f10, then SHIFT+f1-f10

    void reset() {
        head = count = 0;
        shiftState = readMods = 0;
        for (int i = 0; i < kSoftKeys; ++i)
            for (int j = 0; j < kSoftKeyLen; ++j)
                softKeys[i][j] = j == 0 ? uint8_t('A' + i) : 0;  // a recognisable default
    }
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
