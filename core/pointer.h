#pragma once
// The single input poll and the mouse pointer drawn over the graphics screen.
#include <cstdint>

extern int16_t PointerShape;

uint16_t PollEvent();
void GetPointerPos(int16_t* x, int16_t* y);
void HidePointer();
void ShowPointer();
void WaitFrames(int n);
// Back to the state at program start: unplaced and hidden.
void ResetPointerState();
