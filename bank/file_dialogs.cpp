// What the load and save dialogs share: their window and its steps, the wait
// for the opening click's release, and a row's text field clipped to the row.
#include "bank/file_dialogs.h"

#include "core/events.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "core/window.h"
#include "editor/main_screen.h"
#include "kit.h"

namespace {

// Runs a dialog from opening its window at the pointer to handing the result on. RunFileDialog
// calls choose inside the window, closes it, and only then calls chosen; ClipTo confines drawing
// for the rows.
constexpr int kColour = 5;

}  // namespace

void RunFileDialog(const FileDialog& d) {
    int16_t x, y;
    GetPointerPos(&x, &y);
    // A width of 300 at x = 400 would reach 700, so x becomes 331 and the last column is 630.
    if (x + d.width > 639) x = int16_t(631 - d.width);
    if (y + d.height > 399) y = int16_t(391 - d.height);
    HidePointer();
    const int handle = OpenWindow(x, y, x + d.width - 1, y + d.height - 1, d.title, 1, -1, kColour);
    if (handle < 0) {
        ReportWindowOpenFailed();
        ShowPointer();
        return;
    }
    ShowPointer();
    WaitLeftRelease();
    WaitFrames(1);
    // A leave request during the wait skips choose, yet chosen still runs, with 0.
    const int choice = LeaveRequested() ? 0 : d.choose(x + 4, y + 23, x + d.width - 5, y + d.height - 5, kColour);
    HidePointer();
    const int closed = CloseWindow(handle);
    ShowPointer();
    d.chosen(choice);
    DrainEvents();
    if (closed < 0) PutText(4, 24, Say(Msg::WindowCloseFailed), 1);
}

// The old view is copied before SetViewRect replaces it, so nested clips restore correctly in
// reverse order.
ClipTo::ClipTo(int x1, int y1, int x2, int y2) : kept(View) { SetViewRect(x1, y1, x2, y2); }

ClipTo::~ClipTo() { SetViewRect(kept.x1, kept.y1, kept.x2, kept.y2); }

void WaitLeftRelease() {
    for (;;) {
        uint16_t e = WaitEvent();
        if (e == EvLeave || (IsMouseEvent(e) && (e & EvLeftRelease))) return;
    }
}

void DrawRowField(int x1, int x2, int y, const char* text, int background, int shadow, int colour) {
    ClipTo row(x1, y, x2, y + 15);
    DrawTextField(x1, x2, y, text, background, shadow, colour);
}
