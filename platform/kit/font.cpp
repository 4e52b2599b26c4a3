// Glyph look-up in the character generator and the Shift-JIS to JIS step.
#include "font.h"

#include "sjis.h"

namespace {
const uint8_t kBlank[32] = {};
}

const uint8_t* HalfWidthGlyph(uint8_t code) { return kHalfWidthRom + code * 16; }

const uint8_t* FullWidthGlyph(uint16_t jis) {
    int row = (jis >> 8) - 0x20, cell = (jis & 0xFF) - 0x20;
    if (row < 1 || row > 94 || cell < 1 || cell > 94) return kBlank;
    return kFullWidthRom + ((row - 1) * 94 + (cell - 1)) * 32;
}

uint16_t SjisToJis(uint8_t lead, uint8_t trail) {
    bool trailOk = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
    if (!IsSjisLead(lead) || !trailOk) return 0;
    int row = (lead <= 0x9F ? lead - 0x81 : lead - 0xC1) * 2 + 1;  // the odd row of the pair
    int cell;
    if (trail >= 0x9F) { ++row; cell = trail - 0x9E; }
    else cell = trail - (trail >= 0x80 ? 0x40 : 0x3F);
    return uint16_t((row + 0x20) << 8 | (cell + 0x20));
}
