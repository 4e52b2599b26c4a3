// The waits that every screen repeats, and the one way out of them.
#include "core/events.h"

#include "core/pointer.h"
#include "kit.h"

// Each wait loops over the keyboard or PollEvent, and those that could block test the two leave
// flags, so a request ends them without input.
bool LeaveRequested() { return QuitRequest != 0 || CloseRequest != 0; }

uint16_t NextKey() { return KeyAvailable() ? ReadKey() : 0; }

uint16_t WaitForKey() {
    uint16_t code;
    do code = NextKey();
    while (code == 0 && !LeaveRequested());
    return code;
}

void DiscardKeys() {
    while (NextKey() != 0) {
    }
}

void DrainEvents() {
    while (!LeaveRequested() && PollEvent() != 0) {
    }
}

uint16_t WaitEvent() {
    for (;;) {
        if (LeaveRequested()) return EvLeave;
        uint16_t e = PollEvent();
        if (e) return e;
    }
}

uint16_t PollMainEvent() {
    if (QuitRequest) return EvLeave;
    if (CloseRequest) {
        // Left set, the flag would make ConfirmQuit's WaitEvent give EvLeave at once and answer
        // yes.
        CloseRequest = 0;
        return KeyEsc;
    }
    CountMainLoopPoll();
    return PollEvent();
}
