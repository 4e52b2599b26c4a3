// The copy dialog, the edit buttons that open the block-operation dialogs,
// and the copy itself.
#include "editor/copy_dialog.h"

#include <cstring>

#include "bank/effect_bank.h"
#include "core/events.h"
#include "core/pointer.h"
#include "editor/comment_panel.h"
#include "editor/dialog_fields.h"
#include "editor/main_screen.h"
#include "kit.h"

void CopyRange(int from, int s, int e, int to, int x) {
    // The source as it was, words behind its ending 0 read as 0: a range
    // past its end brings no leftover into the target.
    Effect source;
    CopyValues(source, Bank.slots[from - 1]);
    uint16_t* target = Bank.slots[to - 1];
    std::memcpy(Bank.undoBuffer, target, sizeof(Effect));
    int i = 0;
    for (; i < x - 1; ++i) Bank.editBuffer[i] = target[i];
    for (int j = s - 1; j < e && i < 255; ++j) Bank.editBuffer[i++] = source[j];
    for (int k = x - 1; i < 255 && k < 255; ++k) Bank.editBuffer[i++] = target[k];
    Bank.editBuffer[i] = 0;
    std::memcpy(target, Bank.editBuffer, sizeof(Effect));
    Bank.currentEffect = int16_t(to - 1);
}

namespace {

// The dialog's variables, set afresh each time it opens.
int16_t From = 1, S = 1, E = 1, To = 1, X = 1;

const char kFromLabel[] = "From:";
const char kSLabel[] = "   s:";
const char kELabel[] = "   e:";
const char kToLabel[] = "To  :";
const char kXLabel[] = "   x:";

const ButtonRect StaticTable[] = {
    {.kind = KindLabel, .x1 = 4, .y1 = 0, .x2 = 44, .y2 = 16, .data = kFromLabel, .colour = 9},
    {.kind = KindLabel, .x1 = 4, .y1 = 20, .x2 = 44, .y2 = 36, .data = kSLabel, .colour = 9},
    {.kind = KindLabel, .x1 = 4, .y1 = 40, .x2 = 44, .y2 = 56, .data = kELabel, .colour = 9},
    {.kind = KindLabel, .x1 = 4, .y1 = 60, .x2 = 44, .y2 = 76, .data = kToLabel, .colour = 9},
    {.kind = KindLabel, .x1 = 4, .y1 = 80, .x2 = 44, .y2 = 96, .data = kXLabel, .colour = 9},
    {.kind = KindPattern, .x1 = 8, .y1 = 100, .x2 = 40, .y2 = 116, .colour = 32},  // OK, the hit area
    {.kind = KindPattern, .x1 = 24, .y1 = 100, .x2 = 40, .y2 = 116, .colour = 33},
    {.kind = KindPattern, .x1 = 44, .y1 = 100, .x2 = 76, .y2 = 116, .colour = 34},  // Cancel, the hit area
    {.kind = KindPattern, .x1 = 60, .y1 = 100, .x2 = 76, .y2 = 116, .colour = 35},
    {.kind = KindEnd},
};

ButtonRect FieldTable[] = {
    {.kind = KindFill, .x1 = 44, .y1 = 0, .x2 = 76, .y2 = 16, .data = &From, .colour = 9},
    {.kind = KindFill, .x1 = 44, .y1 = 20, .x2 = 76, .y2 = 36, .data = &S, .colour = 9},
    {.kind = KindFill, .x1 = 44, .y1 = 40, .x2 = 76, .y2 = 56, .data = &E, .colour = 9},
    {.kind = KindFill, .x1 = 44, .y1 = 60, .x2 = 76, .y2 = 76, .data = &To, .colour = 9},
    {.kind = KindFill, .x1 = 44, .y1 = 80, .x2 = 76, .y2 = 96, .data = &X, .colour = 9},
    {.kind = KindEnd},
};

const int16_t UpperLimits[] = {32, 255, 255, 32, 255};

// From's range while From, s or e changes; To's position as a point while
// To or x changes.
void Preview(int field) {
    if (field < 3)
        ShowRangeOnGraph(From - 1, S - 1, E - 1);
    else
        ShowRangeOnGraph(To - 1, X - 1, -1);
}

const DialogWindow Dialog = {.x1 = 12, .y1 = 90, .x2 = 107, .y2 = 237, .title = "Copy JUB",
                             .staticTable = StaticTable, .fieldTable = FieldTable, .okRecord = 5, .cancelRecord = 7,
                             .upperLimits = UpperLimits, .preview = Preview};

int N = 0;  // the values of the edit buffer at the opening

void Start() {
    N = EffectLength(Bank.editBuffer);
    From = To = int16_t(Bank.currentEffect + 1);
    S = 1;
    E = int16_t(N);
    X = int16_t(N + 1);
}

void Show() {
    ShowRangeOnGraph(Bank.currentEffect, 0, N - 1);
    ShowRangeOnGraph(Bank.currentEffect, N, -1);
    DrawFields(DialogDx(Dialog), DialogDy(Dialog), "%3d", FieldTable, -1, 8, 15);
}

void Adjust(int delta) { AdjustField(Dialog, delta); }
void Type(uint16_t key) { TypeField(Dialog, key); }

void Operation() {
    CopyRange(From, S, E, To, X);
    ShowComment(Bank.currentEffect + 1);
}

}  // namespace

void CopyDialog() { RunDialog(Dialog, DialogSteps{.start = Start, .show = Show, .adjust = Adjust, .operation = Operation, .type = Type}); }
