// The effect graph: the level scale, the curve of an effect, the readout of
// the pointer's position and value, and the two presses of a stroke.
#include "editor/graph.h"

#include <cstdio>

#include "bank/effect_bank.h"
#include "core/pointer.h"
#include "editor/main_screen.h"
#include "kit.h"

// Maps effect values onto a logarithmic level scale, draws an effect on it and turns two clicks
// into a stroke. UpdateReadout works out a cursor from the pointer, and GraphClick takes that
// cursor, not its own coordinates, as the anchor, so the readout has to be updated before the
// first click. The second click sends anchor and pointer through FillRange into the edit buffer,
// redraws and commits.
GraphState Graph;

namespace {

constexpr uint16_t kLowestValue = 40, kHighestValue = 32000;
constexpr int kReadoutColumn = 17, kReadoutRow = 4;
const char kBlankReadout[] = "                        ";  // 24 spaces

bool InGraph(int x, int y) { return kGraphLeft < x && x < kGraphRight && kGraphTop < y && y < kGraphBottom; }

// Effect position (1-255) under pixel column x.
int PositionOfX(int x) { return (x - 123) / 2; }

}  // namespace

// Four-bit-mantissa logarithm: 16 levels per octave, 40 at level 4.
int LevelOfValue(uint16_t v) {
    if (v < kLowestValue) v = kLowestValue;
    if (v > kHighestValue) v = kHighestValue;
    int p = 15;
    while (!(v >> p & 1)) --p;
    // The top bit p gives the octave and the four bits below it the step: 440 has p = 8 and 27 &
    // 15 = 11, so its level is 48 + 11 = 59. The clamp to 40 keeps p at 5 or more.
    return 16 * (p - 5) + (v >> (p - 4) & 15);
}

uint16_t ValueOfLevel(int level) {
    if (level >= 160) return kHighestValue;
    if (level < 0) level = 0;
    // Level 59 gives 27 << 4 = 432, the bottom of the step that 440 lies in. Levels 0 to 3 give 32
    // to 38 and are raised to 40 below.
    uint32_t v = uint32_t(16 + level % 16) << (level / 16 + 1);
    if (v < kLowestValue) return kLowestValue;
    if (v > kHighestValue) return kHighestValue;
    return uint16_t(v);
}

void ShowEffect(int n) {
    HidePointer();
    Bank.currentEffect = int16_t(n);
    HighlightEffectBox(n);
    ShowPointer();
    // Drawn from the slot, so changes in the edit buffer that are not yet committed do not show.
    DrawGraph(Bank.slots[n]);
}

void DrawGraph(const uint16_t* values) {
    HidePointer();
    GrcgSetColor(0xC0, 0);
    FillBox(125, 81, 635, 255);
    GrcgSetColor(0xC0, 14);
    HLine(kGraphLeft, kGraphRight, kGraphBottom - LevelOfValue(kLowestValue));
    HLine(kGraphLeft, kGraphRight, kGraphBottom - LevelOfValue(kHighestValue));
    GrcgSetColor(0xC0, 7);
    int px = 125, py = 0;
    for (int i = 0, n = EffectLength(values); i < n; ++i) {
        int x = 126 + 2 * i, y = kGraphBottom - LevelOfValue(values[i]);
        if (i == 0) py = y;  // a two-pixel stub leads into the first point
        Line(px, py, x, y);
        px = x, py = y;
    }
    GrcgOff();
    ShowPointer();
}

void UpdateReadout(int x, int y) {
    if (!InGraph(x, y)) {
        PutText(kReadoutColumn, kReadoutRow, kBlankReadout, 1);
        return;
    }
    char text[48];
    if (!Graph.AnchorSet) {
        int n = EffectLength(Bank.editBuffer);
        if (ShiftState() & kShiftHeld) {
            // Snap to the last value, so that a stroke continues the effect.
            if (n == 0) {
                Graph.CursorIndex = 1;
                Graph.CursorLevel = int16_t(LevelOfValue(kLowestValue));
            } else {
                Graph.CursorIndex = int16_t(n);
                Graph.CursorLevel = int16_t(LevelOfValue(Bank.editBuffer[n - 1]));
            }
        } else {
            int limit = n > 1 ? n : 1;  // an anchor never lies beyond the last value
            int p = PositionOfX(x);
            // With 10 values, a pointer at position 50 anchors at 10, while the level still
            // follows the pointer.
            Graph.CursorIndex = int16_t(p < limit ? p : limit);
            Graph.CursorLevel = int16_t(kGraphBottom - y);
        }
        std::snprintf(text, sizeof text, "(%3d,%5u)-            ", Graph.CursorIndex, unsigned(ValueOfLevel(Graph.CursorLevel)));
    } else {
        std::snprintf(text, sizeof text, "(%3d,%5u)-(%3d,%5u)            ", Graph.AnchorIndex,
                      unsigned(ValueOfLevel(Graph.AnchorLevel)), PositionOfX(x), unsigned(ValueOfLevel(kGraphBottom - y)));
    }
    PutText(kReadoutColumn, kReadoutRow, text, 1);
}

int GraphClick(int x, int y) {
    if (!InGraph(x, y)) {
        Graph.AnchorSet = 0;
        return 0;
    }
    if (!Graph.AnchorSet) {
        Graph.AnchorIndex = Graph.CursorIndex;
        Graph.AnchorLevel = Graph.CursorLevel;
        Graph.AnchorSet = 1;
        // Saved at the first press, before the stroke has changed the edit buffer.
        SaveUndo();
        return 1;
    }
    // Positions count from 1 and FillRange takes indices from 0, hence the - 1 at both ends.
    FillRange(Graph.AnchorIndex - 1, Graph.AnchorLevel, PositionOfX(x) - 1, kGraphBottom - y);
    DrawGraph(Bank.editBuffer);
    Graph.AnchorSet = 0;
    CommitEdit();
    return 1;
}
