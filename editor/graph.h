#pragma once
// The effect graph on the logarithmic level scale, the readout under it and
// the two-press strokes of the mouse.
#include <cstdint>

// Graph geometry: position p (1-255) at x 2p + 123..2p + 124; level L at y 256 - L.
constexpr int kGraphLeft = 124, kGraphRight = 635, kGraphTop = 80, kGraphBottom = 256;

int LevelOfValue(uint16_t v);
uint16_t ValueOfLevel(int level);
extern const int16_t SineTable[320];

// The stroke under way and the readout's cursor.
struct GraphState {
    int16_t AnchorSet = 0;                  // 1 from a stroke's first press to its second
    int16_t AnchorIndex = 0, AnchorLevel = 0;  // the first press: position (from 1) and level
    int16_t CursorIndex = 0, CursorLevel = 0;  // what the readout last computed for the pointer
};
extern GraphState Graph;

void ShowEffect(int n);
void DrawGraph(const uint16_t* values);
void UpdateReadout(int x, int y);
int GraphClick(int x, int y);
// Rewrites the edit buffer from index `from` to index `to` (0-254, either
// order) with the panel's shape, scale and stride: a stroke from the first
// press to the second. fromLevel applies at the lower index and toLevel at
// the higher, whichever press lay further left.
void FillRange(int from, int fromLevel, int to, int toLevel);
