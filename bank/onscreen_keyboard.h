#pragma once
// The on-screen keyboard of the save dialog: a window of 61 keys clicked with
// the mouse, or typed on the real keyboard, editing a name shown in the save
// dialog's name row.
#include <cstdint>

#include "editor/main_screen.h"

constexpr int kKeyboardKeys = 61;
// Both tables are painted and hit-tested at the window's corner (180, 90);
// record k of the label table names key k of the key table.
extern const ButtonRect KeyTable[kKeyboardKeys + 1];
extern const ButtonRect KeyLabelTable[kKeyboardKeys + 1];

// The codes of HitKey that are no character.
constexpr int KeyCodeBs = 8, KeyCodeLeft = 12, KeyCodeUp = 13, KeyCodeDown = 14, KeyCodeRight = 15;
constexpr int KeyCodeEnter = 100, KeyCodeEscape = 199;

struct KeyboardState {
    int16_t KeyShift = 0;     // 1 while shift is on; kept from one keyboard to the next
    int16_t KeyCursor = 0;    // the cursor, a byte position from 0 to the text's length
    int16_t CursorShown = 0;  // the cursor cell is inverted now
};
extern KeyboardState ScreenKeyboard;

// The length of the edited text, or -1 when the window fails to open or to
// close. x1, x2 and y place the text being edited (the save dialog's name
// row). A leave request ends it as "ESC" does.
int OnScreenKeyboard(char* text, int limit, int x1, int x2, int y, int textColour, int shadow, int background);
// After a click: the code of the key under the pointer, 0 for none.
int HitKey();
// A key shown inverted: a clicked one until the button is released, then
// six frames more; a typed one for the six frames.
void FlashKey(int x1, int y1, int x2, int y2, bool clicked = true);
void ApplyKey(int code, char* text, int limit);
// Cuts the text to what the field can show, then paints it.
void DrawNameField(char* text, int x1, int x2, int y, int textColour, int shadow, int background);
void ToggleCursor(int x1, int y, int cursor);
