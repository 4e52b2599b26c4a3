#pragma once
// Pop-up windows over the graphics screen: opening saves the screen under the
// rectangle and paints background, frame and title; closing puts it back.
#include <cstdint>

constexpr int kMaxWindows = 16;

// A handle 1-16, or -1 (rectangle refused), -2 (no memory), -3 (16 open).
// title may be null; pattern, fill and frame are negative for none.
int OpenWindow(int x1, int y1, int x2, int y2, const char* title, int frame, int pattern, int fill);
// 0, or -1 when no open window has that handle.
int CloseWindow(int handle);
// 0 (drawn, or no title), -1 for a handle outside 1-16 or not in use.
int DrawWindowTitle(int handle);
// The number of windows open now (tests).
int OpenWindowCount();
// Forgets every window, as at program start (tests reset the pool under it).
void ResetWindows();

// A dialog whose window cannot open: its message on row 24 until the next
// event (or a leave request), then the row cleared.
void ReportWindowOpenFailed();
