#pragma once
// Loading a bank file into the bank, and saving the bank with the previous
// file kept as a backup (extension BAK).

// 0 loaded; 1 the file does not exist; 2 (kLoadUnreadable) it is there but
// may not be read; 3 it cannot be opened; 4 it cannot be read into the bank. When loaded, paints the bank title and shows effect 1
// with its comment lines, current and not played.
constexpr int kLoadUnreadable = 2;
int LoadBank(const char* name);
// 0 saved; 1 an old backup cannot be deleted; 2 the file cannot be given the
// backup name; 3 the file cannot be created; 11-14 a write failed. Paints
// the bank title when saved.
int SaveBank(const char* name);
// Paints text into the title strip of the title bar, clipped to the strip.
void ShowBankTitle(const char* text);

// The file work of LoadBank and SaveBank without the painting, for a caller
// without a screen (jubetool): the same results and messages. A failed load
// leaves the bank as it was; a failed save leaves the bank as it was and the
// disk with the bank's file under its own name, as before the save. When the
// disk cannot be put back so, or a file stands in the way of the old file's
// new name, the save says so on row 22, and note (kSaveNoteSize bytes, when
// given) gets the same text (Shift-JIS, or English with -e); else note is empty.
constexpr int kSaveNoteSize = 192;
int LoadBankFile(const char* name);
int SaveBankFile(const char* name, char* note = nullptr);
// What the last SaveBankFile's note tells, for a caller that words it
// itself: none, the file that holds the old bank, or a file in the way of
// the old file's new name; file (when given) then names that file.
enum class SaveNote { None, OldFileKeptIn, InTheWay };
SaveNote LastSaveNote(const char** file = nullptr);
// No save has been made yet: no note, as at program start.
void ForgetSaveNote();

// The message that a failed load or save shows on row 23 for its result (a
// failed open shows the name before it), in Shift-JIS or, with -e, in
// English; "" for a result that has none.
const char* LoadMessage(int result);
const char* SaveMessage(int result);

// The bank title "[(%2d):%-40s]" of count effects under name.
constexpr int kBankTitleSize = 160;
void MakeBankTitle(char* title, int count, const char* name);
