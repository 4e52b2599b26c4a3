// The text screen services, the DOS console output, and text drawn into the
// graphics planes from the character generator.
#include <cstdio>
#include <cstring>
#include <string>

#include "clip.h"
#include "font.h"
#include "kit.h"
#include "machine.h"
#include "sjis.h"

namespace {

constexpr int kCols = TextMemory::kCols, kRows = TextMemory::kRows;
constexpr uint8_t kBlankCode = 0x20, kConsoleAttr = 0xE1;

// What SaveTextScreen keeps, copied whole into its pool block.
struct SavedText {
    uint16_t code[kRows][kCols];
    uint8_t attr[kRows][kCols];
    int32_t cursorCol, cursorRow;
    uint8_t functionRowShown;
};

uint16_t gSavedSegment = 0;  // pool block of the saved screen, 0 for none
bool gSavedInEms = false;     // expanded memory holds the saved screen
SavedText gEmsCopy;           // host memory standing in for the expanded memory board

uint8_t gHalfFont[256][16];
bool gHalfFontBuilt = false;

// One character of a Shift-JIS string: a JIS code (full-width) or a byte.
struct Char {
    uint16_t code;
    bool full;
    int bytes;
};

// A two-byte character whose second byte is no trail byte (below 0x40, 0x7F
// or above 0xFC) has no glyph: its two bytes show as half-width characters.
Char NextChar(const uint8_t* s) {
    if (SjisCharLength(reinterpret_cast<const char*>(s)) == 2) {
        uint16_t jis = SjisToJis(s[0], s[1]);
        if (jis) return {jis, true, 2};
    }
    return {s[0], false, 1};
}

void SetCell(int col, int row, uint16_t code, uint8_t attr) {
    if (col < 0 || col >= kCols || row < 0 || row >= kRows) return;
    gMachine.tvram.code[row][col] = code;
    gMachine.tvram.attr[row][col] = attr;
}

// A character in one cell or, full-width, in two (the right one marked).
void PutChar(int col, int row, const Char& ch, uint8_t attr) {
    SetCell(col, row, ch.code, attr);
    if (ch.full) SetCell(col + 1, row, uint16_t(ch.code | 0x8000), attr);
}

// ---- DOS console ----

// The last row the console uses: the function-key row, when shown, is not
// part of the scrolling area.
int ConsoleBottom() {
    const TextMemory& t = gMachine.tvram;
    int lines = t.lines > 0 && t.lines <= kRows ? t.lines : kRows;
    return lines - 1 - (t.functionRowShown ? 1 : 0);
}

void ConsoleLineFeed() {
    TextMemory& t = gMachine.tvram;
    int bottom = ConsoleBottom();
    if (t.cursorRow < bottom) { ++t.cursorRow; return; }
    t.cursorRow = bottom;
    for (int r = 0; r < bottom; ++r) {
        std::memcpy(t.code[r], t.code[r + 1], sizeof t.code[r]);
        std::memcpy(t.attr[r], t.attr[r + 1], sizeof t.attr[r]);
    }
    for (int c = 0; c < kCols; ++c) SetCell(c, bottom, kBlankCode, kConsoleAttr);
}

void ConsolePut(const Char& ch) {
    TextMemory& t = gMachine.tvram;
    int width = ch.full ? 2 : 1;
    if (t.cursorCol + width > kCols) {  // does not fit: on to the next line
        t.cursorCol = 0;
        ConsoleLineFeed();
    }
    PutChar(t.cursorCol, t.cursorRow, ch, kConsoleAttr);
    t.cursorCol += width;
    if (t.cursorCol >= kCols) {
        t.cursorCol = 0;
        ConsoleLineFeed();
    }
}

// ---- graphics text ----

// One glyph line of `width` dots (high bit left) at (x, y).
void DrawGlyphLine(int x, int y, uint32_t bits, int width, int colour, const ClipBox& clip) {
    if (!bits || y < clip.y1 || y > clip.y2) return;
    uint32_t v = (bits << (32 - width)) >> (x & 7);  // top-aligned from the first byte's left edge
    int col0 = x >> 3;
    for (int k = 0; k < 3; ++k) {
        int col = col0 + k;
        uint8_t d = uint8_t(v >> (24 - 8 * k)) & SpanMask(col, clip.x1, clip.x2);
        if (d) PutColourBits(y * GraphicsMemory::kBytesPerLine + col, d, colour);
    }
}

}  // namespace

void ClearTextScreen() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) SetCell(c, r, kBlankCode, kConsoleAttr);
}

void HideCursor() { gMachine.tvram.cursorShown = false; }
void ShowCursor() { gMachine.tvram.cursorShown = true; }
void HideFunctionRow() { gMachine.tvram.functionRowShown = false; }

void PutText(int column, int row, const char* text, int attribute) {
    if (row < 0 || row >= kRows) return;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
    int col = column;
    while (*s && col < kCols) {
        Char ch = NextChar(s);
        if (ch.full && col + 1 >= kCols) break;  // half a character is never written
        PutChar(col, row, ch, uint8_t(attribute));
        col += ch.full ? 2 : 1;
        s += ch.bytes;
    }
}

int SaveTextScreen(int flag) {
    const TextMemory& t = gMachine.tvram;
    SavedText saved;
    std::memcpy(saved.code, t.code, sizeof saved.code);
    std::memcpy(saved.attr, t.attr, sizeof saved.attr);
    saved.cursorCol = t.cursorCol;
    saved.cursorRow = t.cursorRow;
    saved.functionRowShown = t.functionRowShown;
    if (EmsPresent) {
        gEmsCopy = saved;
        gSavedInEms = true;
        return 1;
    }
    if (flag != 1) return 0;
    // A fresh block each time: a block kept earlier may belong to a pool
    // that has been reset since (tests run many programs in one process).
    gSavedSegment = MemAlloc(sizeof(SavedText));
    if (!gSavedSegment) return 0;
    std::memcpy(SegmentPointer(gSavedSegment), &saved, sizeof saved);
    return 1;
}

void RestoreTextScreen() {
    SavedText saved;
    if (gSavedInEms) {
        saved = gEmsCopy;
        gSavedInEms = false;
    } else if (gSavedSegment) {
        std::memcpy(&saved, SegmentPointer(gSavedSegment), sizeof saved);
        MemFree(gSavedSegment);
        gSavedSegment = 0;
    } else {
        return;
    }
    TextMemory& t = gMachine.tvram;
    std::memcpy(t.code, saved.code, sizeof t.code);
    std::memcpy(t.attr, saved.attr, sizeof t.attr);
    t.cursorCol = saved.cursorCol;
    t.cursorRow = saved.cursorRow;
    t.functionRowShown = saved.functionRowShown != 0;
}

void SetTextLines(int lines) { gMachine.tvram.lines = lines == 20 ? 20 : 25; }

// The mode word of the display BIOS: bit 0 set gives 20 lines, clear 25.
void SetTextMode(uint16_t mode) {
    gMachine.tvram.modeWord = mode;
    gMachine.tvram.lines = (mode & 1) ? 20 : 25;
}

void PutDosString(const char* text) {
    // The host's standard output is UTF-8; the text screen takes the Shift-JIS.
    std::string host = SjisToUtf8(text);
    std::fwrite(host.data(), 1, host.size(), stdout);
    std::fflush(stdout);

    TextMemory& t = gMachine.tvram;
    int bottom = ConsoleBottom();
    if (t.cursorCol < 0 || t.cursorCol >= kCols) t.cursorCol = 0;
    if (t.cursorRow < 0) t.cursorRow = 0;
    if (t.cursorRow > bottom) t.cursorRow = bottom;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
    while (*s) {
        if (*s == '\r') { t.cursorCol = 0; ++s; continue; }
        if (*s == '\n') { ConsoleLineFeed(); ++s; continue; }
        Char ch = NextChar(s);
        s += ch.bytes;
        if (ch.full || ch.code >= 0x20) ConsolePut(ch);  // other control codes are not shown
    }
}

void BuildHalfWidthFont() {
    if (gHalfFontBuilt) return;
    for (int c = 0; c < 256; ++c) std::memcpy(gHalfFont[c], HalfWidthGlyph(uint8_t(c)), 16);
    gHalfFontBuilt = true;
}

void PutGraphicText(int x, int y, int advance, const char* text, int colour) {
    ClipBox clip = ViewClip();
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
    while (*s && x <= clip.x2) {
        Char ch = NextChar(s);
        s += ch.bytes;
        if (ch.full) {
            const uint8_t* g = FullWidthGlyph(ch.code);
            for (int l = 0; l < 16; ++l) DrawGlyphLine(x, y + l, uint32_t(g[2 * l] << 8 | g[2 * l + 1]), 16, colour, clip);
            x += advance;
        } else {
            for (int l = 0; l < 16; ++l) DrawGlyphLine(x, y + l, gHalfFont[ch.code][l], 8, colour, clip);
            x += advance / 2;
        }
    }
}
