// The version window that a right click opens: the program's version and
// the largest free block of the memory pool, until the next key or click.
#include <cstdio>

#include "core/events.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "core/window.h"
#include "editor/main_screen.h"
#include "kit.h"

void ShowVersionWindow() {
    DisableInterrupts();
    int x = MouseX, y = MouseY;
    EnableInterrupts();
    if (x + 120 > 639) x = 511;
    if (y + 80 > 399) y = 311;

    HidePointer();
    int handle = OpenWindow(x, y, x + 119, y + 79, nullptr, 1, 15, 6);
    if (handle < 0) {
        PutText(4, 24, Say(Msg::WindowOpenFailed), 1);
        ShowPointer();
        return;
    }
    ShadowedLabel(x + 8, y + 8, "JUBE Ver 0.16", 1);
    ShadowedLabel(x + 10, y + 24, Say(Msg::FreeMemory), 1);
    char free[16];
    std::snprintf(free, sizeof free, "%ld", 16L * MemLargestFree());
    ShadowedLabel(x + 12, y + 42, free, 1);
    ShowPointer();

    // The right button that opened the window is let go first; then any
    // key, click or release closes it.
    for (;;) {
        uint16_t e = WaitEvent();
        if (e == EvLeave || (IsMouseEvent(e) && (e & EvRightRelease))) break;
    }
    WaitFrames(6);
    DrainEvents();
    while (WaitEvent() == EvPlainMove) {
    }

    HidePointer();
    int closed = CloseWindow(handle);
    ShowPointer();
    DrainEvents();
    if (closed < 0) PutText(4, 24, Say(Msg::WindowCloseFailed), 1);
}
