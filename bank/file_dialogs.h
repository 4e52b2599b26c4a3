#pragma once
// What the load and save dialogs share: the wait for the release of the click
// that opened them (a leave request ends it too), drawing clipped to a box,
// and a text field of one row (DrawTextField) with its text clipped to the row.
#include "kit.h"

void WaitLeftRelease();
// Drawing inside a box only, whatever the text's length: the view rectangle
// is the box while this lives.
struct ClipTo {
    ClipTo(int x1, int y1, int x2, int y2);
    ~ClipTo();
    ViewRect kept;
};
void DrawRowField(int x1, int x2, int y, const char* text, int background, int shadow, int colour);
