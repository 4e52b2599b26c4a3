#pragma once
// The one effect bank in memory: 32 effect slots, the comment blocks of the
// bank file, the working and undo copies of the current effect, the file name.
#include <cstdint>

constexpr int kEffectWords = 256;  // values, then a 0 at index 255 at the latest
constexpr int kSlots = 32;
constexpr int kCommentBlocks = 33;
constexpr int kCommentLines = 5;
constexpr int kCommentLineSize = 80;
constexpr int kCommentStoreSize = 15000;

using Effect = uint16_t[kEffectWords];

struct EffectBank {
    int16_t effectCount;
    int16_t currentEffect;
    int16_t commentCount[kCommentBlocks];
    char* CommentBuffer;  // 15000 bytes from the pool; line i of block b at 400*b + 80*i
    Effect slots[kSlots];
    Effect editBuffer;
    Effect undoBuffer;
    char BankFileName[128];
};

extern EffectBank Bank;

// The number of values of an effect: the index of its ending 0, at most 255.
int EffectLength(const uint16_t* effect);
// The effect's values and ending 0, then zeros to the end: the words behind
// the ending 0 are leftovers that no block operation brings back.
void CopyValues(Effect& to, const uint16_t* effect);

// Text of line i of comment block b in a comment store: 400 * b + 80 * i.
char* CommentLine(char* store, int block, int line);
const char* CommentLine(const char* store, int block, int line);
// The same in the bank's comment store.
char* CommentLine(int block, int line);

void SelectEffect(int n);
void SaveUndo();
void CommitEdit();
void SwapUndo();
void ClearEffects();
void CompactEffects(int n);

// Whether the slots differ from the bank file as last loaded or saved (a new
// bank: from no effects at all), value by value up to each effect's ending 0.
// Every change to the slots shows here, and a change taken back clears it.
bool BankUnsaved();
// The slots now are the file's: after a load, a successful save, a new bank.
void MarkBankSaved();
