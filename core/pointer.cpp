// The single input poll and the mouse pointer. The pointer is a pattern drawn
// straight into graphics memory over a saved 3-byte x 16-line block.
#include "core/pointer.h"

#include "core/events.h"
#include "kit.h"

int16_t PointerShape = kArrowPointer;

namespace {

int16_t PointerX = -1, PointerY = -1;
int16_t LastButtons = 0;
int16_t PointerHideCount = 1;
bool QuestionUp = false;
int16_t SavedColumn = 0, SavedLine = 0;
uint8_t PointerSaveBuffer[192];
uint32_t HiddenPolls = 0;

}  // namespace

int PointerHideLevel() { return PointerHideCount; }
uint32_t MainLoopPollsWithPointerHidden() { return HiddenPolls; }

// Every routine that hid the pointer has shown it again by the time the
// main loop waits for input.
void CountMainLoopPoll() {
    if (PointerHideCount != 0) ++HiddenPolls;
}

void ResetPointerState() {
    PointerX = PointerY = -1;
    LastButtons = 0;
    PointerHideCount = 1;
    PointerShape = kArrowPointer;
    QuestionUp = false;
    HiddenPolls = 0;
}

void GetPointerPos(int16_t* x, int16_t* y) {
    if (x) *x = PointerX;
    if (y) *y = PointerY;
}

void ShowPointer() {
    if (PointerHideCount <= 0) {
        PointerHideCount = 0;
        return;
    }
    if (--PointerHideCount > 0) return;
    SavedColumn = PointerX > 616 ? 77 : int16_t(PointerX >> 3);
    SavedLine = PointerY > 384 ? 384 : PointerY;
    SaveBlock(SavedColumn, SavedLine, SavedColumn + 2, SavedLine + 15, PointerSaveBuffer);
    PutPattern(PointerX, PointerY, PointerShape);
}

void HidePointer() {
    if (PointerHideCount <= 0) {
        WaitVsync();
        WaitVsync();
        RestoreBlock(SavedColumn, SavedLine, SavedColumn + 2, SavedLine + 15, PointerSaveBuffer);
        PointerHideCount = 0;
    }
    ++PointerHideCount;
}

void WaitFrames(int n) {
    for (int i = 0; i < n; ++i) WaitVsync();
}

uint16_t PollEvent() {
    if (PointerX == -1 && PointerY == -1) {
        DisableInterrupts();
        int16_t x = MouseX, y = MouseY;
        EnableInterrupts();
        PointerX = x;
        PointerY = y;
        ShowPointer();
    }
    uint16_t event;
    uint16_t code = KeyAvailable() ? ReadKey() : 0;
    if (code != 0) {
        event = code;
    } else {
        DisableInterrupts();
        int16_t x = MouseX, y = MouseY, b = MouseButtons;
        EnableInterrupts();
        if (x == PointerX && y == PointerY && b == LastButtons) return 0;
        // The buttons' bits are the event's held bits.
        event = uint16_t(b | EvMouse);
        if (b != LastButtons) {
            if ((LastButtons & EvLeftHeld) && !(b & EvLeftHeld)) event |= EvLeftRelease;
            else if (!(LastButtons & EvLeftHeld) && (b & EvLeftHeld)) event |= EvLeftPress;
            if ((LastButtons & EvRightHeld) && !(b & EvRightHeld)) event |= EvRightRelease;
            else if (!(LastButtons & EvRightHeld) && (b & EvRightHeld)) event |= EvRightPress;
            LastButtons = b;
        }
        if (x != PointerX || y != PointerY) {
            event |= EvMoved;
            HidePointer();
            PointerX = x;
            PointerY = y;
            ShowPointer();
        }
    }
    int s = ShiftState();
    if (s & kShiftHeld) event |= EvShift;
    if (s & kGrphHeld) event |= EvGrph;
    if (s & kCtrlHeld) event |= EvCtrl;
    return event;
}

bool QuitQuestionUp() { return QuestionUp; }

int ConfirmQuit() {
    int16_t kept = PointerShape;
    HidePointer();
    PointerShape = kQuestionPointer;
    ShowPointer();
    DrainEvents();
    QuestionUp = true;
    int answer = -1;
    while (answer < 0) {
        // The quit request, or a close of the window, answers yes.
        uint16_t e = WaitEvent();
        if (e == EvLeave) answer = 1;
        else if (IsMouseEvent(e) && (e & EvLeftPress)) answer = 1;
        else if (IsMouseEvent(e) && (e & EvRightPress)) answer = 0;
        else if (e == 'Y' || e == 'y' || e == KeyReturn) answer = 1;
        else if (e == 'N' || e == 'n') answer = 0;
    }
    QuestionUp = false;
    HidePointer();
    PointerShape = kept;
    ShowPointer();
    DrainEvents();
    return answer;
}
