#pragma once
// The editor's fixed screen, the table-driven painter of ButtonRect tables
// and the two painters of dialog value fields.
#include <cstdint>

// One record of a drawing and hit-test table; a table ends with kind -1.
struct ButtonRect {
    int16_t kind = 0;  // -1 end, 0 label, 1 call, 2 frame, 3 filled box, 4 hline, 5 vline, 6 pattern
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const void* data = nullptr;  // label text (kind 0); a dialog field's 16-bit variable
    int16_t colour = 0;          // colour, or the pattern number (kind 6)
    void (*action)() = nullptr;  // kind 1
};
enum ButtonKind : int16_t {
    KindEnd = -1, KindLabel = 0, KindCall = 1, KindFrame = 2, KindFill = 3,
    KindHLine = 4, KindVLine = 5, KindPattern = 6,
};
// x1 < x < x2 and y1 < y < y2: border pixels belong to no record.
inline bool HitsRect(const ButtonRect& r, int x, int y) {
    return r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2;
}

constexpr int kEffectBoxRecords = 88;
extern ButtonRect EffectBoxTable[kEffectBoxRecords];
// The highlight of the current effect's box.
struct EffectBoxState {
    int16_t MarkerSlot = -1;      // sprite slot of the highlight (pattern 61), made by start-up
    int16_t HighlightedBox = -1;  // the box under the highlight, -1 for none
};
extern EffectBoxState EffectBoxes;

void BuildEffectBoxTable();
void DrawMainScreen();
void DrawGraphFrame();
void DrawHzScale();
void DrawDtScale();
void DrawButtonTable(int dx, int dy, const ButtonRect* table);
void HighlightEffectBox(int n);
void DrawTextField(int x1, int x2, int y, const char* text, int background, int shadow, int colour);
void DrawDigitField(int x1, int x2, int y, const char* text, int background);
// A shadowed label: text in colour 15 one pixel right and down, then in colour.
void ShadowedLabel(int x, int y, const char* text, int colour);
