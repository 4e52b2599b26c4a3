#pragma once
// The left panel: its five button groups ("mode", "over", "edit", "file",
// "misc"), their selection state, their painters and their hit tests.
#include <cstdint>

#include "editor/main_screen.h"

// The values of the panel's settings. A mode button's record number is the
// value it chooses.
enum ScaleModes : int16_t { ScaleDt = 1, ScaleHz = 2 };  // strokes on the levels, or on the values
enum DrawShapes : int16_t { ShapeLine = 3, ShapeRandom = 4, ShapeSine = 5, ShapeCosine = 6 };
enum EditSelections : int16_t { EditCopy = 1, EditDelete = 2, EditReverse = 3, EditNone = 10 };

// The panel's settings, read by the strokes of the graph; they keep their
// values for the whole run.
struct PanelState {
    int16_t ScaleMode = ScaleDt;        // ScaleDt, ScaleHz
    int16_t DrawShape = ShapeLine;      // ShapeLine .. ShapeCosine
    int16_t OverStride = 1;             // 1-3
    int16_t OverPhase = 1;              // 1..OverStride
    int16_t EditSelection = EditNone;   // EditCopy .. EditReverse while an edit operation runs
};
extern PanelState Panel;

// The records of MainPanelTable.
enum PanelRecord {
    PanelModeLabel = 0,
    PanelScaleDt = ScaleDt, PanelScaleHz = ScaleHz,
    PanelLine = ShapeLine, PanelRandom = ShapeRandom, PanelSine = ShapeSine, PanelCosine = ShapeCosine,
    PanelOverLabel = 7,
    PanelStride1 = 8, PanelStride2 = 9, PanelStride3 = 10,  // stride n at PanelStride1 + n - 1
    PanelPhase1 = 11, PanelPhase2 = 12, PanelPhase3 = 13,   // phase n at PanelPhase1 + n - 1
    PanelEditLabel = 14,
    PanelCopy = 15, PanelDelete = 16, PanelReverse = 17,  // EditSelection n at PanelCopy + n - 1
    PanelFileLabel = 18,
    PanelLoad = 19, PanelSave = 20, PanelQuit = 21, PanelUndo = 22, PanelNumberInput = 23,
    PanelMiscLabel = 24,
    PanelMark = 25,  // the mark between the scale buttons
    PanelEnd = 26,
};
constexpr int kMainPanelRecords = PanelEnd + 1;
extern ButtonRect MainPanelTable[kMainPanelRecords];
constexpr int kPanelDy = 44;  // the main panel is drawn at origin (0, 44)

void DrawModeGroup();
void DrawStrideRow();
void DrawPhaseRow();
void DrawEditGroup();
int ClickModeGroup();
int ClickStrideRow();
int ClickPhaseRow();
// The three edit buttons (copy, delete, reverse): 0 when the press is on none
// of them, otherwise runs that button's dialog and returns EditNone (10).
int ClickEditGroup();
int ClickFileGroup();
// What ClickFileGroup gives when the user confirmed quitting.
constexpr int kQuitConfirmed = -100;
