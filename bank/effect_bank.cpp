// The effect bank and the steps by which the editor changes it.
#include "bank/effect_bank.h"

#include <cstring>

// Keeps the one bank in memory and moves effects between its slots, the edit buffer and the undo
// buffer. SelectEffect fills both buffers from a slot, and CommitEdit writes the edit buffer back
// to the current slot. BankUnsaved compares the slots with SavedSlots, which MarkBankSaved
// refreshes.
EffectBank Bank;

namespace {
// The slots as the bank file last loaded or saved holds them.
Effect SavedSlots[kSlots];
}  // namespace

int EffectLength(const uint16_t* effect) {
    int n = 0;
    while (n < kEffectWords - 1 && effect[n] != 0) ++n;
    return n;
}

void CopyValues(Effect& to, const uint16_t* effect) {
    // Clearing first supplies the ending 0, since the loop stops before copying it.
    std::memset(to, 0, sizeof(Effect));
    for (int w = 0; w < kEffectWords && effect[w] != 0; ++w) to[w] = effect[w];
}

char* CommentLine(char* store, int block, int line) {
    return store + (block * kCommentLines + line) * kCommentLineSize;
}

const char* CommentLine(const char* store, int block, int line) {
    return CommentLine(const_cast<char*>(store), block, line);
}

char* CommentLine(int block, int line) { return CommentLine(Bank.CommentBuffer, block, line); }

static void CopyEffect(uint16_t* to, const uint16_t* from) { std::memcpy(to, from, sizeof(Effect)); }

void SelectEffect(int n) {
    CopyEffect(Bank.editBuffer, Bank.slots[n]);
    CopyEffect(Bank.undoBuffer, Bank.slots[n]);
    Bank.currentEffect = int16_t(n);
}

void SaveUndo() { CopyEffect(Bank.undoBuffer, Bank.editBuffer); }

void CommitEdit() { CopyEffect(Bank.slots[Bank.currentEffect], Bank.editBuffer); }

void SwapUndo() {
    uint16_t* slot = Bank.slots[Bank.currentEffect];
    // The slot and the edit buffer receive the undo state while the undo buffer receives the
    // edited one, so a second call brings the edit back. Slot contents not held in either buffer
    // are lost.
    for (int w = 0; w < kEffectWords; ++w) {
        slot[w] = Bank.undoBuffer[w];
        Bank.undoBuffer[w] = Bank.editBuffer[w];
        Bank.editBuffer[w] = slot[w];
    }
}

void ClearEffects() { std::memset(Bank.slots, 0, sizeof Bank.slots); }

// Moves the non-empty effects down into slots 0 to n - 1, keeping their order.
void CompactEffects(int n) {
    // n must be the number of non-empty slots. With A, empty, B and n = 2, i = 1 finds k = 2 and
    // moves B into slot 1.
    for (int i = 0; i < n; ++i) {
        if (Bank.slots[i][0] != 0) continue;
        int k = i + 1;
        while (k < kSlots && Bank.slots[k][0] == 0) ++k;
        if (k >= kSlots) return;
        for (int w = 0; w < kEffectWords; ++w) {
            uint16_t v = Bank.slots[k][w];
            Bank.slots[i][w] = v;
            // The ending 0 is already copied here; the source slot now starts with 0 and so counts
            // as empty.
            if (v == 0) break;
            Bank.slots[k][w] = 0;
        }
    }
}

static bool SameValues(const uint16_t* a, const uint16_t* b) {
    for (int w = 0; w < kEffectWords; ++w) {
        if (a[w] != b[w]) return false;
        // Both effects end here; leftovers behind the 0 must not count as a difference.
        if (a[w] == 0) return true;
    }
    return true;
}

bool BankUnsaved() {
    for (int i = 0; i < kSlots; ++i)
        if (!SameValues(Bank.slots[i], SavedSlots[i])) return true;
    return false;
}

void MarkBankSaved() { std::memcpy(SavedSlots, Bank.slots, sizeof SavedSlots); }
