#pragma once
// The half-width glyphs for graphics text, prepared once before the first
// text drawn on the graphics screen (the main screen, a window's title).
#include <cstdint>

extern int16_t HalfWidthFontReady;

// BuildHalfWidthFont once, before the first graphics text.
void EnsureHalfWidthFont();
