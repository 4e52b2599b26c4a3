#pragma once
// The character generator: glyph bitmaps built at build time from unifont.
// Every glyph is 16 lines from the top, the leftmost dot in the high bit.
#include <cstdint>

// Half-width glyph of a JIS X 0201 code: 16 bytes, one a line.
const uint8_t* HalfWidthGlyph(uint8_t code);

// Full-width glyph of a JIS X 0208 code (row + 0x20) << 8 | (cell + 0x20),
// rows and cells 1-94: 32 bytes, two a line (left half, right half). Codes
// outside that range give a blank glyph.
const uint8_t* FullWidthGlyph(uint16_t jis);

// The JIS code of a Shift-JIS pair, 0 when the pair is none (a lead byte
// 0x81-0x9F or 0xE0-0xFC, a trail byte 0x40-0x7E or 0x80-0xFC). Lead bytes
// from 0xF0 give rows beyond 94, which have blank glyphs.
uint16_t SjisToJis(uint8_t lead, uint8_t trail);

// The generated tables (font_rom.cpp): 256 half-width glyphs, then the
// 94 x 94 full-width ones in row-major order of row and cell.
extern const uint8_t kHalfWidthRom[256 * 16];
extern const uint8_t kFullWidthRom[94 * 94 * 32];
