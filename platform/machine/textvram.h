#pragma once
#include <cstdint>

// Text screen: 80 x 25 cells, a character code and an attribute each.
// Attribute: bit 0 shown, 1 blink, 2 reverse, 3 underline, 5 blue, 6 red, 7 green.
// A half-width character's cell holds its JIS X 0201 byte (0x00-0xFF). A
// full-width character stores its JIS X 0208 code, (row + 0x20) << 8 |
// (cell + 0x20), in both of its cells; the right cell carries bit 0x8000 so
// the two halves can be told apart. A code above 0xFF is thus full-width.
struct TextMemory {
    static constexpr int kCols = 80;
    static constexpr int kRows = 25;
    uint16_t code[kRows][kCols];
    uint8_t attr[kRows][kCols];
    int cursorCol, cursorRow;
    bool cursorShown;
    bool functionRowShown;
    bool displayOn;
    int lines;          // 25 or 20
    uint16_t modeWord;  // last mode word given by SetTextMode

    void reset() {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) { code[r][c] = 0x20; attr[r][c] = 0xE1; }
        cursorCol = cursorRow = 0;
        cursorShown = true;
        functionRowShown = true;
        displayOn = true;
        lines = 25;
        modeWord = 0;
    }
};
