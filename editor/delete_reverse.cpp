// The delete and reverse dialog and its two operations on a range of one
// effect.
#include "editor/delete_reverse.h"

#include <cstring>

#include "bank/effect_bank.h"
#include "editor/comment_panel.h"
#include "editor/dialog_fields.h"
#include "editor/main_screen.h"

namespace {

// Slot t as the operations read it: its values and ending 0, then zeros;
// the undo buffer takes the slot as it is. The positions before s go into
// the edit buffer as they are: the index after them.
int TakeTarget(int t, int s, Effect& source) {
    std::memcpy(Bank.undoBuffer, Bank.slots[t], sizeof(Effect));
    CopyValues(source, Bank.slots[t]);
    int i = 0;
    while (i < s - 1) {
        Bank.editBuffer[i] = source[i];
        ++i;
    }
    return i;
}

void StoreTarget(int t) {
    std::memcpy(Bank.slots[t], Bank.editBuffer, sizeof(Effect));
    Bank.currentEffect = int16_t(t);
}

// A range with s above e + 1 holds nothing to act on: the effect is taken
// into the buffers as it is and made current.
void KeepTarget(int t) {
    std::memcpy(Bank.undoBuffer, Bank.slots[t], sizeof(Effect));
    std::memcpy(Bank.editBuffer, Bank.slots[t], sizeof(Effect));
    Bank.currentEffect = int16_t(t);
}

}  // namespace

void DeleteRange(int no, int s, int e) {
    int t = no - 1;
    if (s > e + 1) return KeepTarget(t);
    Effect source;
    int i = TakeTarget(t, s, source);
    for (int k = e; k < 255; ++k) Bank.editBuffer[i++] = source[k];
    while (i < kEffectWords) Bank.editBuffer[i++] = 0;
    StoreTarget(t);
}

void ReverseRange(int no, int s, int e) {
    int t = no - 1;
    if (s > e + 1) return KeepTarget(t);
    Effect source;
    int i = TakeTarget(t, s, source);
    for (int k = e - 1; k >= s - 1; --k) Bank.editBuffer[i++] = source[k];
    for (int k = e; k < 255; ++k) Bank.editBuffer[i++] = source[k];
    // Index 255 is not written: it keeps its 0.
    StoreTarget(t);
}

namespace {

// The dialog's variables, set afresh each time it opens.
int16_t Mode = DialogDelete;  // or DialogReverse
int16_t No = 1, S = 1, E = 1;

const char kNoLabel[] = "No. :";
const char kSLabel[] = "   s:";
const char kELabel[] = "   e:";

const ButtonRect StaticTable[] = {
    {.kind = KindLabel, .x1 = 4, .y1 = 0, .x2 = 44, .y2 = 16, .data = kNoLabel, .colour = 9},
    {.kind = KindLabel, .x1 = 4, .y1 = 20, .x2 = 44, .y2 = 36, .data = kSLabel, .colour = 9},
    {.kind = KindLabel, .x1 = 4, .y1 = 40, .x2 = 44, .y2 = 56, .data = kELabel, .colour = 9},
    {.kind = KindPattern, .x1 = 8, .y1 = 60, .x2 = 40, .y2 = 76, .colour = 32},  // OK, the hit area
    {.kind = KindPattern, .x1 = 24, .y1 = 60, .x2 = 40, .y2 = 76, .colour = 33},
    {.kind = KindPattern, .x1 = 44, .y1 = 60, .x2 = 76, .y2 = 76, .colour = 34},  // Cancel, the hit area
    {.kind = KindPattern, .x1 = 60, .y1 = 60, .x2 = 76, .y2 = 76, .colour = 35},
    {.kind = KindEnd},
};

ButtonRect FieldTable[] = {
    {.kind = KindFill, .x1 = 44, .y1 = 0, .x2 = 76, .y2 = 16, .data = &No, .colour = 9},
    {.kind = KindFill, .x1 = 44, .y1 = 20, .x2 = 76, .y2 = 36, .data = &S, .colour = 9},
    {.kind = KindFill, .x1 = 44, .y1 = 40, .x2 = 76, .y2 = 56, .data = &E, .colour = 9},
    {.kind = KindEnd},
};

const int16_t UpperLimits[] = {32, 255, 255};

void Preview(int) { ShowRangeOnGraph(No - 1, S - 1, E - 1); }

DialogWindow Dialog = {.x1 = 12, .y1 = 90, .x2 = 107, .y2 = 201, .title = "Delete JUB",
                       .staticTable = StaticTable, .fieldTable = FieldTable, .okRecord = 3, .cancelRecord = 5,
                       .upperLimits = UpperLimits, .preview = Preview};

void Start() {
    No = int16_t(Bank.currentEffect + 1);
    S = 1;
    E = int16_t(EffectLength(Bank.editBuffer));
}

void Show() {
    ShowRangeOnGraph(Bank.currentEffect, 0, E - 1);
    DrawFields(DialogDx(Dialog), DialogDy(Dialog), "%3d", FieldTable, -1, 8, 15);
}

void Adjust(int delta) { AdjustField(Dialog, delta); }
void Type(uint16_t key) { TypeField(Dialog, key); }

void Operation() {
    if (Mode == DialogDelete)
        DeleteRange(No, S, E);
    else
        ReverseRange(No, S, E);
    ShowComment(Bank.currentEffect + 1);
}

}  // namespace

void DeleteReverseDialog(int mode) {
    Mode = int16_t(mode);
    Dialog.title = mode == DialogDelete ? "Delete JUB" : "Reverse JUB";
    RunDialog(Dialog, DialogSteps{.start = Start, .show = Show, .adjust = Adjust, .operation = Operation, .type = Type});
}
