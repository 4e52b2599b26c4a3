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

// What ReadBank takes otherwise than as written, told as it happens to an
// observer (jubetool's check); the editor sets none.
enum class ReadChange {
    IndentedLine,     // a line that starts with a blank or TAB gives nothing
    RestIgnored,      // a token that is no number: the rest of the line gives nothing (text: from there)
    TextAfterDigits,  // characters after a token's digits are ignored (text: the token; value: what it gives)
    ValueWrapped,     // a '-' or more than 65535: taken modulo 65536 (text: the token; value)
    SignOnly,         // a sign with no digits reads as 0 and ends the effect (text: the token)
    Remark,           // a ';' in a value line starts a remark, which is dropped (text: from the ';')
    ValueRaised,      // a value below 40 becomes 40 (value: the value read)
    ValueDropped,     // a value past an effect's 255th (value: the value)
    EffectDropped,    // an effect past the last slot
    CommentDropped,   // a comment line past a block's fifth, or after the last effect's block (text)
    CommentCut,       // a comment line cut to 79 bytes (text: the line; value: the bytes kept)
    LineCut,          // a line of more than 1023 characters goes on as the next line
    NulByte,          // a NUL byte ends a line; one where no line has begun ends the reading (value 1)
    Unended,          // values with no closing 0 at the end of the file (value: how many; line: the first)
};
struct ReadNote {
    ReadChange change;
    int line;          // the line of the file, from 1; CR LF, CR or LF ends one
    int effect;        // the effect being read, from 1
    const char* text;  // NUL-terminated, or "" (valid during the call)
    long value;
};
using ReadObserver = void (*)(const ReadNote& note);
// The observer of the ReadBank calls that follow; nullptr for none.
void SetReadObserver(ReadObserver observer);
