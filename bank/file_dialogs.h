#pragma once
// The load dialog with its file list, and the save dialog with its on-screen
// keyboard.

void LoadDialog();
void SaveDialog();

// What the two dialogs share: the wait for the release of the click that
// opened them (a leave request ends it too), and a text field of one row
// (DrawTextField) with its text clipped to the row.
void WaitLeftRelease();
void DrawRowField(int x1, int x2, int y, const char* text, int background, int shadow, int colour);
