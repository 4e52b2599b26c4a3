// The fixed main screen, the effect-number boxes and their highlight, the
// painter of ButtonRect tables and the two dialog value fields.
#include "editor/main_screen.h"

#include <cstdio>

#include "core/half_width_font.h"
#include "core/main_panel.h"
#include "core/messages.h"
#include "kit.h"

// Paints the editor's fixed screen in two ways: straight drawing calls for backgrounds, bevels and
// scales, and DrawButtonTable for whatever is laid out as records. BuildEffectBoxTable has to run
// before DrawMainScreen, because until then EffectBoxTable has no KindEnd record to stop the
// painter. The graphic charger's colour is state shared by all the drawing here: it stays set from
// one call to the next and is switched off before text or patterns are put.
ButtonRect EffectBoxTable[kEffectBoxRecords];
EffectBoxState EffectBoxes;

namespace {

// The maker's notice at the right end of the title bar.
const char kMakerNotice[] = "by JUBE";

// Leaves the charger on in this colour, so a FillBox straight after it paints the same colour, and
// text needs GrcgOff first.
void Fill(int colour, int x1, int y1, int x2, int y2) {
    GrcgSetColor(0xC0, colour);
    FillBox(x1, y1, x2, y2);
}

ButtonRect PatternRecord(int x1, int pattern) {
    return {.kind = KindPattern, .x1 = int16_t(x1), .y1 = 48, .x2 = int16_t(x1 + 16), .y2 = 64, .colour = int16_t(pattern)};
}

// The value-axis labels: the unit text and twelve values, one a tick.
void DrawScale(const char* unit, long (*value)(int)) {
    Fill(14, 124, 65, 140, 79);
    // Still in colour 14 from the Fill above; wipes the old labels, five 8-pixel characters wide,
    // and stops just short of the axis at x 124.
    FillBox(84, 72, 123, 263);
    GrcgOff();
    PutGraphicText(124, 65, 16, unit, 9);
    for (int i = 0; i < 12; ++i) {
        GrcgSetColor(0xC0, 1);
        HLine(120, 124, 80 + 16 * i);
        GrcgOff();
        char label[16];
        std::snprintf(label, sizeof label, "%5ld", value(i));
        PutGraphicText(84, 72 + 16 * i, 14, label, 9);
    }
}

}  // namespace

void ShadowedLabel(int x, int y, const char* text, int colour) {
    PutGraphicText(x + 1, y + 1, 16, text, 15);
    PutGraphicText(x, y, 16, text, colour);
}

// Records 0-31 are the box backgrounds, 32-40 the numbers 1-9, 41-86 the digit pairs of 10-32, and
// 87 the end. Backgrounds come first because later records paint over earlier ones. Number 32
// takes records 85 and 86: patterns 51 and 50 at x 620 and 628.
void BuildEffectBoxTable() {
    for (int i = 0; i < 32; ++i) EffectBoxTable[i] = PatternRecord(124 + 16 * i, 60);
    for (int k = 1; k <= 9; ++k) EffectBoxTable[31 + k] = PatternRecord(112 + 16 * k, 48 + k);
    for (int k = 10; k <= 32; ++k) {
        EffectBoxTable[41 + 2 * (k - 10)] = PatternRecord(108 + 16 * k, 48 + k / 10);
        EffectBoxTable[42 + 2 * (k - 10)] = PatternRecord(116 + 16 * k, 48 + k % 10);
    }
    EffectBoxTable[kEffectBoxRecords - 1] = ButtonRect{.kind = KindEnd};
}

void DrawMainScreen() {
    Fill(14, 0, 0, 639, 399);
    Fill(0, 124, 80, 635, 256);
    // Title bar: white, light at the top and left, grey at the bottom and right.
    Fill(15, 0, 0, 638, 16);
    Fill(8, 2, 2, 639, 18);
    // Covers all but the outermost pixels of the two fills before it, which remain as the
    // one-pixel edges.
    Fill(7, 1, 1, 638, 17);
    // Left panel: a sunken face inside a blue rim.
    Fill(1, 0, 44, 80, 276);
    Fill(14, 2, 46, 78, 274);
    GrcgSetColor(0xC0, 8);
    HLine(2, 78, 46);
    VLine(2, 46, 274);
    GrcgSetColor(0xC0, 15);
    HLine(3, 78, 274);
    VLine(78, 47, 274);
    GrcgOff();
    EnsureHalfWidthFont();
    ShadowedLabel(16, 1, Say(Msg::Title), 1);
    ShadowedLabel(554, 1, kMakerNotice, 1);
    DrawGraphFrame();
    DrawButtonTable(0, kPanelDy, MainPanelTable);
    DrawButtonTable(0, 0, EffectBoxTable);
    GrcgOff();
}

void DrawGraphFrame() {
    GrcgSetColor(0xC0, 1);
    HLine(124, 635, 256);
    VLine(124, 80, 256);
    GrcgOff();
    DrawDtScale();
    // Two pixels make a position, so ticks 40 pixels apart count 20 positions: i = 3 gives 60 at x
    // 244.
    for (int i = 0; i <= 12; ++i) {
        GrcgSetColor(0xC0, 1);
        VLine(124 + 40 * i, 256, 259);
        GrcgOff();
        char label[8];
        std::snprintf(label, sizeof label, "%3d", 20 * i);
        PutGraphicText(110 + 40 * i, 260, 14, label, 9);
    }
}

void DrawHzScale() {
    // Halves at each tick, from 65536 at the top to 32 at the bottom.
    DrawScale("Hz", [](int i) { return 65536L >> i; });
}

void DrawDtScale() {
    // The label is the tick's height above y 256: i = 0 gives 176 at y 80.
    DrawScale("Dt", [](int i) { return 16L * (11 - i); });
}

void DrawButtonTable(int dx, int dy, const ButtonRect* table) {
    for (const ButtonRect* r = table; r->kind != KindEnd; ++r) {
        const int x1 = r->x1 + dx, y1 = r->y1 + dy, x2 = r->x2 + dx, y2 = r->y2 + dy;
        switch (r->kind) {
        case KindLabel:
            GrcgOff();
            ShadowedLabel(x1, y1, static_cast<const char*>(r->data), r->colour);
            break;
        case KindCall:
            // The action gets no dx or dy, so it has to know its own place.
            if (r->action) r->action();
            break;
        case KindFrame:
            GrcgSetColor(0xC0, r->colour);
            HLine(x1, x2, y1);
            HLine(x1, x2, y2);
            VLine(x1, y1, y2);
            VLine(x2, y1, y2);
            GrcgOff();
            break;
        case KindFill:
            GrcgSetColor(0xC0, r->colour);
            FillBox(x1, y1, x2, y2);
            GrcgOff();
            break;
        case KindHLine:
            GrcgSetColor(0xC0, r->colour);
            HLine(x1, x2, y1);
            GrcgOff();
            break;
        case KindVLine:
            GrcgSetColor(0xC0, r->colour);
            VLine(x1, y1, y2);
            GrcgOff();
            break;
        case KindPattern:
            GrcgOff();
            PutPattern(x1, y1, r->colour);
            break;
        default:
            break;
        }
    }
    GrcgOff();
}

void HighlightEffectBox(int n) {
    if (n < 0) return;
    // The marker is taken off where it was last put, so HighlightedBox must change only after
    // this.
    if (EffectBoxes.HighlightedBox != -1) RemoveSprite(124 + 16 * EffectBoxes.HighlightedBox, 48, EffectBoxes.MarkerSlot);
    PutSprite(124 + 16 * n, 48, EffectBoxes.MarkerSlot);
    EffectBoxes.HighlightedBox = int16_t(n);
}

void DrawTextField(int x1, int x2, int y, const char* text, int background, int shadow, int colour) {
    Fill(background, x1, y, x2, y + 15);
    GrcgOff();
    PutGraphicText(x1 + 5, y + 1, 16, text, shadow);
    PutGraphicText(x1 + 4, y, 16, text, colour);
}

// A character that is no digit still uses up its 8-pixel cell, which keeps padded numbers aligned:
// in "  120" the 1 lands at x1 + 18. StepUnder in the number dialog relies on this same spacing.
void DrawDigitField(int x1, int x2, int y, const char* text, int background) {
    Fill(background, x1, y, x2, y + 9);
    GrcgOff();
    for (int j = 0; text[j]; ++j)
        if (text[j] >= '0' && text[j] <= '9') PutPattern(x1 + 2 + 8 * j, y - 3, text[j]);
}
