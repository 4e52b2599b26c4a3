#pragma once
// The bank's history: each change to the effects as a step that can be taken
// back and put back again. A step is found by comparing the slots with a
// shadow of them as the last step left them, and it keeps only the words that
// changed. The history is a fixed static store of its own: it takes nothing
// from the memory pool, so no window or list fails to open for its sake, and
// when it is full the oldest steps make room.
#include <cstdint>

#include "bank/effect_bank.h"

// A record: its word count n, its slot and flags, the first index, the n
// words, and n again (so that the store can be walked both ways).
constexpr int kHistoryRecordOverhead = 4;
// Room for this many steps that each change a whole effect; steps of a few
// values take a few words, and many more of them fit.
constexpr int kHistoryFullSteps = 256;
constexpr int kHistoryWords = kHistoryFullSteps * (kEffectWords + kHistoryRecordOverhead);
static_assert(kHistoryWords >= kSlots * (kEffectWords + kHistoryRecordOverhead),
              "a step that changes every slot fits the store");

// No steps; the slots as they are now are where the history starts (a load,
// a new bank).
void ClearHistory();
// Compares the slots with the shadow: what changed since is one step, and
// the steps that had been taken back are gone. True when a slot changed.
bool NoteBankChange();
// Takes the last step back, or puts the next taken-back step back again: the
// effect it changed becomes current, the edit buffer holds it and the undo
// buffer holds it as it was before. The slot of that effect, or -1 when there
// is no such step.
int TakeBackStep();
int PutBackStep();
// A save is about to move the effects down over the empty slots (as
// CompactEffects does): the steps follow the effects they changed.
void HistoryFollowCompaction();

// What the history holds: the steps that can be taken back and put back,
// and the words of its store in use.
int HistoryStepsBack();
int HistoryStepsForward();
int HistoryWordsUsed();
