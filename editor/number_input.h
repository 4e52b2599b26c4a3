#pragma once
// The number input and repetition dialog: twenty values of the current
// effect set digit by digit, a window scrolled over positions 1-256, and
// one value repeated.

void NumberInputDialog();

// The value at position first + selected (selected 0-19) of the edit buffer
// stands rep times in a row, the values behind it moving right; at most 255
// values stay. Then slot `effect` (0-31) takes the edit buffer.
void RepeatValue(int effect, int first, int selected, int rep);

// Holding a button on a field of the dialog: +1 for the left button, -1 for
// the right; the digit under the pointer gives the step, and a click is one
// step.
void AdjustNumber(int delta);
