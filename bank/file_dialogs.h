#pragma once
// What the load and save dialogs share: their window at the pointer and its
// steps, the wait for the release of the click that opened them (a leave
// request ends it too), drawing clipped to a box, and a text field of one row
// (DrawTextField) with its text clipped to the row.
#include <cstdint>

#include "kit.h"

// A file dialog: its window, the choice made in it, and what follows.
struct FileDialog {
    int16_t width = 0, height = 0;
    const char* title = nullptr;
    // Works in the window's inside, (x1, y1)-(x2, y2) in colour: 1 for a
    // choice to act on, else 0.
    int (*choose)(int x1, int y1, int x2, int y2, int colour) = nullptr;
    // After the window has closed, so that it paints the editor's screen.
    void (*chosen)(int choice) = nullptr;
};
// The dialog at the pointer, moved left and up to stay on the screen. Its
// choice starts once the click that opened it is released; a leave request
// closes it as a key would, with nothing chosen. A window that cannot be
// opened is told until the next event.
void RunFileDialog(const FileDialog& d);

void WaitLeftRelease();
// Drawing inside a box only, whatever the text's length: the view rectangle
// is the box while this lives.
struct ClipTo {
    ClipTo(int x1, int y1, int x2, int y2);
    ~ClipTo();
    ViewRect kept;
};
void DrawRowField(int x1, int x2, int y, const char* text, int background, int shadow, int colour);
