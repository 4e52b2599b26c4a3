#pragma once
// The left panel: its five button groups ("mode", "over", "edit", "file",
// "misc"), their selection state, their painters and their hit tests.
#include <cstdint>

#include "editor/main_screen.h"

// Panel state, read by the strokes of the graph.
extern int16_t ScaleMode;      // 1 "Dt", 2 "Hz"
extern int16_t DrawShape;      // 3 line, 4 random, 5 sine, 6 cosine
extern int16_t OverStride;     // 1-3
extern int16_t OverPhase;      // 1..OverStride
extern int16_t EditSelection;  // 1-3 while an edit operation runs, else 10

constexpr int kMainPanelRecords = 27;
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
// of them, otherwise runs that button's dialog and returns 10.
int ClickEditGroup();
int ClickFileGroup();
// What ClickFileGroup gives when the user confirmed quitting.
constexpr int kQuitConfirmed = -100;
// Back to the state at program start.
void ResetPanelState();
