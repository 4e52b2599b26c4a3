// The bank's history. The store holds records one after the other: those
// before Cursor are steps done, whose words hold the slot's range as it was
// before; those from Cursor to Top are steps taken back, whose words hold the
// range as it was after. Taking back or putting back exchanges a record's
// words with the slot's, so one copy of a range serves both ways.
#include "bank/history.h"

#include <cstring>

namespace {

constexpr uint16_t kStepStart = 0x100;  // the first record of a step
constexpr uint16_t kSlotMask = 0xFF;

uint16_t Store[kHistoryWords];
int Top = 0;
int Cursor = 0;
// The slots as the last step left them, each word behind the ending 0 read
// as 0: those words carry no meaning and a save leaves other ones there.
Effect Shadow[kSlots];

// The effect's words with each word behind its ending 0 set to 0.
void Settle(uint16_t* effect) {
    const int n = EffectLength(effect);
    std::memset(effect + n, 0, sizeof(Effect) - size_t(n) * sizeof(uint16_t));
}

void Settled(uint16_t* to, const uint16_t* from) {
    std::memcpy(to, from, sizeof(Effect));
    Settle(to);
}

int RecordLength(int at) { return Store[at] + kHistoryRecordOverhead; }
int RecordBefore(int end) { return end - Store[end - 1] - kHistoryRecordOverhead; }
bool StartsStep(int at) { return Store[at + 1] & kStepStart; }

// The first record after the step that starts at `at`.
int StepEnd(int at) {
    int end = at + RecordLength(at);
    while (end < Top && !StartsStep(end)) end += RecordLength(end);
    return end;
}

// The oldest step leaves the store.
void DropOldestStep() {
    const int n = StepEnd(0);
    std::memmove(Store, Store + n, size_t(Top - n) * sizeof(uint16_t));
    Top -= n;
    Cursor = Cursor > n ? Cursor - n : 0;
}

// Appends a record of slot s over [first, first + n) holding the shadow's
// words, making room from the oldest steps before `step` (where the step
// being written starts); returns the moved start of that step.
int Append(int s, int first, int n, bool start, int step) {
    const int need = n + kHistoryRecordOverhead;
    while (Top + need > kHistoryWords && step > 0) {
        const int before = Top;
        DropOldestStep();
        step -= before - Top;
    }
    uint16_t* r = Store + Top;
    r[0] = uint16_t(n);
    r[1] = uint16_t(s | (start ? kStepStart : 0));
    r[2] = uint16_t(first);
    std::memcpy(r + 3, Shadow[s] + first, size_t(n) * sizeof(uint16_t));
    r[3 + n] = uint16_t(n);
    Top += need;
    return step;
}

// Exchanges the record's words with its slot's; the slot then holds the
// other state, as the shadow does.
int Apply(int at) {
    uint16_t* r = Store + at;
    const int s = r[1] & kSlotMask, first = r[2], n = r[0];
    uint16_t* slot = Bank.slots[s];
    Settle(slot);
    for (int i = 0; i < n; ++i) {
        const uint16_t w = slot[first + i];
        slot[first + i] = r[3 + i];
        r[3 + i] = w;
    }
    Settled(Shadow[s], slot);
    return s;
}

// The effect a step changed becomes current, as choosing it does; the undo
// buffer keeps it as it was before the step was taken back or put back.
void MakeCurrent(int s, const Effect& before) {
    Bank.currentEffect = int16_t(s);
    std::memcpy(Bank.editBuffer, Bank.slots[s], sizeof(Effect));
    std::memcpy(Bank.undoBuffer, before, sizeof(Effect));
}

int CountSteps(int from, int to) {
    int n = 0;
    for (int at = from; at < to; at += RecordLength(at)) n += StartsStep(at);
    return n;
}

}  // namespace

void ClearHistory() {
    Top = Cursor = 0;
    for (int s = 0; s < kSlots; ++s) Settled(Shadow[s], Bank.slots[s]);
}

bool NoteBankChange() {
    bool changed = false;
    int step = Cursor;
    for (int s = 0; s < kSlots; ++s) {
        // The same values and the same end: no change (the shadow's words
        // behind its end are all 0).
        const int length = EffectLength(Bank.slots[s]);
        if (Shadow[s][length] == 0 && std::memcmp(Bank.slots[s], Shadow[s], size_t(length) * sizeof(uint16_t)) == 0)
            continue;
        Effect now;
        Settled(now, Bank.slots[s]);
        int first = 0, last = kEffectWords - 1;
        while (first < kEffectWords && now[first] == Shadow[s][first]) ++first;
        if (first == kEffectWords) continue;
        while (now[last] == Shadow[s][last]) --last;
        if (!changed) Top = Cursor;  // the steps taken back are gone
        step = Append(s, first, last - first + 1, !changed, step);
        changed = true;
        std::memcpy(Shadow[s], now, sizeof(Effect));
    }
    if (changed) Cursor = Top;
    return changed;
}

int TakeBackStep() {
    if (Cursor == 0) return -1;
    int at = Cursor, s = -1;
    Effect before;
    do {
        at = RecordBefore(at);
        const int slot = Store[at + 1] & kSlotMask;
        if (StartsStep(at)) std::memcpy(before, Bank.slots[slot], sizeof(Effect));
        s = Apply(at);
    } while (!StartsStep(at));
    Cursor = at;
    MakeCurrent(s, before);
    return s;
}

int PutBackStep() {
    if (Cursor == Top) return -1;
    const int s = Store[Cursor + 1] & kSlotMask;
    Effect before;
    std::memcpy(before, Bank.slots[s], sizeof(Effect));
    const int end = StepEnd(Cursor);
    for (int at = Cursor; at < end; at += RecordLength(at)) Apply(at);
    Cursor = end;
    MakeCurrent(s, before);
    return s;
}

void HistoryFollowCompaction() {
    NoteBankChange();
    // The non-empty effects move down in their order; the empty slots
    // follow them, in their order.
    int to[kSlots], n = 0;
    for (int s = 0; s < kSlots; ++s)
        if (Bank.slots[s][0] != 0) to[s] = n++;
    for (int s = 0; s < kSlots; ++s)
        if (Bank.slots[s][0] == 0) to[s] = n++;
    for (int at = 0; at < Top; at += RecordLength(at))
        Store[at + 1] = uint16_t((Store[at + 1] & ~kSlotMask) | to[Store[at + 1] & kSlotMask]);
    // The shadow moves as the slots do; an empty slot's shadow is all 0.
    int k = 0;
    for (int s = 0; s < kSlots; ++s)
        if (Shadow[s][0] != 0) {
            if (k != s) std::memcpy(Shadow[k], Shadow[s], sizeof(Effect));
            ++k;
        }
    if (k < kSlots) std::memset(Shadow + k, 0, size_t(kSlots - k) * sizeof(Effect));
}

int HistoryStepsBack() { return CountSteps(0, Cursor); }
int HistoryStepsForward() { return CountSteps(Cursor, Top); }
int HistoryWordsUsed() { return Top; }
