// The single input poll and the mouse pointer. The pointer is a pattern drawn
// straight into graphics memory over a saved 3-byte x 16-line block.
#include "core/pointer.h"

#include "core/events.h"
#include "core/unsaved_line.h"
#include "kit.h"

// Hides nest through PointerHideCount: the first one puts the saved background back, and only the
// matching last ShowPointer saves a new block and draws. PollEvent turns the mouse state into
// events by comparing it with the position and buttons kept here, so GetPointerPos gives the place
// of the last poll that took up a movement, not the live mouse.
PointerState Pointer;

int PointerHideLevel() { return Pointer.PointerHideCount; }
uint32_t MainLoopPollsWithPointerHidden() { return Pointer.HiddenPolls; }

// Every routine that hid the pointer has shown it again by the time the
// main loop waits for input.
void CountMainLoopPoll() {
    if (Pointer.PointerHideCount != 0) ++Pointer.HiddenPolls;
}

void GetPointerPos(int16_t* x, int16_t* y) {
    if (x) *x = Pointer.PointerX;
    if (y) *y = Pointer.PointerY;
}

void ShowPointer() {
    if (Pointer.PointerHideCount <= 0) {
        Pointer.PointerHideCount = 0;
        return;
    }
    if (--Pointer.PointerHideCount > 0) return;
    Pointer.SavedColumn = Pointer.PointerX > 616 ? 77 : int16_t(Pointer.PointerX >> 3);
    Pointer.SavedLine = Pointer.PointerY > 384 ? 384 : Pointer.PointerY;
    SaveBlock(Pointer.SavedColumn, Pointer.SavedLine, Pointer.SavedColumn + 2, Pointer.SavedLine + 15, Pointer.PointerSaveBuffer);
    PutPattern(Pointer.PointerX, Pointer.PointerY, Pointer.PointerShape);
}

void HidePointer() {
    if (Pointer.PointerHideCount <= 0) {
        WaitVsync();
        WaitVsync();
        RestoreBlock(Pointer.SavedColumn, Pointer.SavedLine, Pointer.SavedColumn + 2, Pointer.SavedLine + 15, Pointer.PointerSaveBuffer);
        Pointer.PointerHideCount = 0;
    }
    ++Pointer.PointerHideCount;
}

void WaitFrames(int n) {
    for (int i = 0; i < n; ++i) WaitVsync();
}

uint16_t PollEvent() {
    // Position -1, -1 marks that no pointer has been placed yet, so there is no background to
    // restore and ShowPointer is called without a hide.
    if (Pointer.PointerX == -1 && Pointer.PointerY == -1) {
        DisableInterrupts();
        int16_t x = MouseX, y = MouseY;
        EnableInterrupts();
        Pointer.PointerX = x;
        Pointer.PointerY = y;
        ShowPointer();
    }
    uint16_t event;
    // A waiting key goes first. The mouse state kept here stays untouched then, so a movement or
    // press is still found by a later poll.
    uint16_t code = NextKey();
    if (code != 0) {
        event = code;
    } else {
        // With interrupts off, the position and buttons cannot change between the three reads.
        DisableInterrupts();
        int16_t x = MouseX, y = MouseY, b = MouseButtons;
        EnableInterrupts();
        if (x == Pointer.PointerX && y == Pointer.PointerY && b == Pointer.LastButtons) return 0;
        // The buttons' bits are the event's held bits.
        event = uint16_t(b | EvMouse);
        // Pressing the left button without moving gives 0x4000 + 0x01 + 0x10 = 0x4011, and letting
        // it go gives 0x4020.
        if (b != Pointer.LastButtons) {
            if ((Pointer.LastButtons & EvLeftHeld) && !(b & EvLeftHeld)) event |= EvLeftRelease;
            else if (!(Pointer.LastButtons & EvLeftHeld) && (b & EvLeftHeld)) event |= EvLeftPress;
            if ((Pointer.LastButtons & EvRightHeld) && !(b & EvRightHeld)) event |= EvRightRelease;
            else if (!(Pointer.LastButtons & EvRightHeld) && (b & EvRightHeld)) event |= EvRightPress;
            Pointer.LastButtons = b;
        }
        if (x != Pointer.PointerX || y != Pointer.PointerY) {
            event |= EvMoved;
            HidePointer();
            Pointer.PointerX = x;
            Pointer.PointerY = y;
            ShowPointer();
        }
    }
    // Added to keys and mouse events alike: code 0x1A with CTRL held becomes 0x201A, which is
    // KeyTakeBack.
    int s = ShiftState();
    if (s & kShiftHeld) event |= EvShift;
    if (s & kGrphHeld) event |= EvGrph;
    if (s & kCtrlHeld) event |= EvCtrl;
    return event;
}

bool QuitQuestionUp() { return Pointer.QuestionUp; }

int ConfirmQuit() {
    int16_t kept = Pointer.PointerShape;
    HidePointer();
    Pointer.PointerShape = kQuestionPointer;
    ShowPointer();
    // With unsaved changes a line says so while the question waits.
    const bool told = ShowUnsavedLine(UnsavedOnQuit);
    // Input that came before the question must not answer it.
    DrainEvents();
    Pointer.QuestionUp = true;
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
    Pointer.QuestionUp = false;
    // The line is cleared only when the user stays and it was really shown.
    if (told && answer == 0) ClearUnsavedLine(UnsavedOnQuit);
    HidePointer();
    Pointer.PointerShape = kept;
    ShowPointer();
    DrainEvents();
    return answer;
}
