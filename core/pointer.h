#pragma once
// The single input poll and the mouse pointer drawn over the graphics screen.
#include <cstdint>

// The pointer's patterns: the arrow, and the question of ConfirmQuit.
constexpr int16_t kArrowPointer = 63, kQuestionPointer = 62;

// The pointer drawn over the graphics screen, and what the poll remembers.
struct PointerState {
    int16_t PointerShape = kArrowPointer;
    int16_t PointerX = -1, PointerY = -1;  // -1, -1 until the first poll places it
    int16_t LastButtons = 0;               // the buttons held at the last mouse event
    int16_t PointerHideCount = 1;          // HidePointer calls not yet shown again; 0 while drawn
    int16_t SavedColumn = 0, SavedLine = 0;  // where PointerSaveBuffer was taken
    uint8_t PointerSaveBuffer[192] = {};     // the screen under the pointer, 3 bytes x 16 lines x 4 planes
    bool QuestionUp = false;                 // ConfirmQuit waits for its answer
    uint32_t HiddenPolls = 0;                // main loop polls that found the pointer hidden
};
extern PointerState Pointer;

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
// How many HidePointer calls wait for their ShowPointer (0 while it is drawn),
// and how many of the main loop's polls found the pointer hidden so: a
// routine that hid it and never showed it again. The headless host's state
// tells both.
int PointerHideLevel();
void CountMainLoopPoll();
uint32_t MainLoopPollsWithPointerHidden();
