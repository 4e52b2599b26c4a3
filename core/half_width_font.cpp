// The half-width font for graphics text, built from the character generator
// once a run.
#include "core/half_width_font.h"

#include "kit.h"

int16_t HalfWidthFontReady = 0;

void EnsureHalfWidthFont() {
    if (HalfWidthFontReady) return;
    BuildHalfWidthFont();
    HalfWidthFontReady = 1;
}
