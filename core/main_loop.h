#pragma once
// The main loop, the left panel's button groups and their state.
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

int MainLoop();
int KeyToSlot(uint16_t e);
int HitEffectBox();
void DrawModeGroup();
void DrawStrideRow();
void DrawPhaseRow();
void DrawEditGroup();
int ClickModeGroup();
int ClickStrideRow();
int ClickPhaseRow();
int ClickFileGroup();
// What ClickFileGroup gives when the user confirmed quitting.
constexpr int kQuitConfirmed = -100;
// The first screen: DrawMainScreen with the pointer hidden, then the groups.
void ShowFirstScreen();
// Back to the state at program start.
void ResetPanelState();
