// What the load and save dialogs share: the wait for the opening click's
// release, and a row's text field clipped to the row.
#include "bank/file_dialogs.h"

#include "core/events.h"
#include "editor/main_screen.h"
#include "kit.h"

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
