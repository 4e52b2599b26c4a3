#pragma once
// The load dialog's file list: the bank files of the current directory with
// their size, date and time, pointed at and chosen with the mouse.
#include <cstdint>

void LoadDialog();

constexpr int kMaxListEntries = 100;
// An entry's block: its line of at most 39 characters in the first 40 bytes,
// then the file's whole name, which the line may show cut or with blanks.
constexpr int kEntryLineSize = 40;

// The name of the file chosen by the last ChooseFile that returned 1; it
// becomes the bank's name when its load succeeds.
extern char ChosenFileName[128];

// 1 when the user chose a file whose name differs from BankFileName (the
// name is then in ChosenFileName), else 0.
int ChooseFile(int x1, int y1, int x2, int y2, int colour);
// Loads the file in ChosenFileName as a choice in the list does: the bank
// takes the name when the load succeeds, else row 24 says that the file
// cannot be opened. LoadBank's result.
int LoadChosenFile();

// A file that the host asks to open as if it were chosen in the list (the
// page's Open…): the main loop takes it at its next poll that finds no event.
// OpenRequestResult is then the load's result (0 when the name is the
// bank's own, which the list does not load), -1 until then.
extern char OpenRequestName[128];
extern int OpenRequestResult;
// The main loop's part: true when it took a request.
bool TakeOpenRequest();
// No request waits and no file was chosen, as at program start.
void ResetLoadDialogState();
// The index of the chosen entry, or -1. entries are the entries' blocks.
int PickFromList(int x1, int y1, int x2, int y2, int colour, const uint16_t* entries, int count);
void DrawListPage(int x1, int y1, int x2, int y2, int colour, const uint16_t* entries, int n, int rows);
void DrawListRow(int x1, int x2, int y, uint16_t entry, int background, int shadow, int colour);
// The entry line of the file in a DOS search record (43 bytes): its name of
// at most 12 characters, size, date and time; line holds 40 bytes.
void MakeEntryLine(char* line, const uint8_t* record);
