#pragma once
// The single input poll and the mouse pointer drawn over the graphics screen.
#include <cstdint>

// The pointer's patterns: the arrow, and the question of ConfirmQuit.
constexpr int16_t kArrowPointer = 63, kQuestionPointer = 62;
extern int16_t PointerShape;

uint16_t PollEvent();
void GetPointerPos(int16_t* x, int16_t* y);
void HidePointer();
void ShowPointer();
void WaitFrames(int n);
// Asks whether to quit: the pointer turns into pattern 62 until a yes (left
// press, 'Y', 'y', RETURN) or a no (right press, 'N', 'n'). 1 yes, 0 no; the
// quit request answers yes.
int ConfirmQuit();
// True while ConfirmQuit waits for its answer (the window host asks, so that
// a second close of the window answers yes).
bool QuitQuestionUp();
// Back to the state at program start: unplaced and hidden.
void ResetPointerState();
// How many HidePointer calls wait for their ShowPointer (0 while it is drawn),
// and how many of the main loop's polls found the pointer hidden so: a
// routine that hid it and never showed it again. The headless host's state
// tells both.
int PointerHideLevel();
void CountMainLoopPoll();
uint32_t MainLoopPollsWithPointerHidden();
