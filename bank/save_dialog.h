#pragma once
// The save dialog: the bank saved under its own name, or under a name typed
// on the on-screen keyboard.

void SaveDialog();

// Bank file names typed on the keyboard keep at most 8 bytes of base name.
constexpr int kDosBaseName = 8;

// 1 when a name was confirmed (BankFileName then holds it, normalised), else 0.
int ChooseSaveName(int x1, int y1, int x2, int y2, int colour);
// The name with at most baseLimit bytes of base name (never half a two-byte
// character) and its extension, ".jub" when it has none among its last five
// characters after the directory. destination has room for the name and 5 bytes.
void NormalizeFileName(char* destination, const char* name, int baseLimit = kDosBaseName);
