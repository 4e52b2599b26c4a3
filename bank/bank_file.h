#pragma once
// The bank file: comment lines and decimal values, one a line, CR LF ends.
// The reader takes the open file with FileGetc, the writer hands each line
// to FileWrite.
#include "bank/effect_bank.h"

constexpr int kLineSize = 1024;

// Reads one line into buffer: its length (size when the line was cut at
// size - 1 characters), 0 for an empty line at the start of the file, -1 at
// the end of the file with nothing read.
int ReadLine(char* buffer, int size);

// ReadBank results besides 0.
constexpr int kReadTooManyEffects = 1;  // the file holds more effects than the bank has slots
constexpr int kReadError = 2;           // the file could not be read to its end

// Reads the open file to its end into bank, whose slots are clear. The bank's
// CommentBuffer must point at a comment store.
int ReadBank(EffectBank& bank = Bank);

// Writes the lines of comment block b; block 0 first gets the default header
// when it has no lines. 0, or 11 when a write failed.
int WriteCommentBlock(int block);

// What the writer shows on row 23 when a write fails.
extern const char kWriteFailedMessage[];

// Writes the bank into the open file, then brings the bank in step with what
// was written (SettleSavedBank). 0, or 11 a comment line, 12 a number header,
// 13 a value, 14 the "0" line could not be written; then the bank is as it
// was, but for a default header made for the file.
int WriteBank();
// What the writing alone gives: `result` 0 when FileWrite took every line,
// else the failure code of the first it did not take (11-14); `lastLine` the
// failure code of the last line taken (11 when none was), which is what a
// failure to write out the file's buffer at its close is reported as.
struct BankWrite {
    int result;
    int lastLine;
};
// The writing alone: the bank stays as it is, but for a default header.
BankWrite WriteBankText();
// After the whole file is on disk: the non-empty effects move down into
// slots 0 to n - 1 (CompactEffects) and effectCount becomes n; the comment
// blocks become what reading the file back gives (the writer's lines go
// through the reader's rule), the current effect follows its effect, and the
// edit buffer holds it.
void SettleSavedBank();

// The number of leading bytes of text that fit in max bytes without cutting
// a two-byte Shift-JIS character.
int SjisFit(const char* text, int max);
