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
    Effect source = {};
    for (int w = 0; w < kEffectWords && Bank.slots[from - 1][w] != 0; ++w) source[w] = Bank.slots[from - 1][w];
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
    {KindLabel, 4, 0, 44, 16, kFromLabel, 9, nullptr},
    {KindLabel, 4, 20, 44, 36, kSLabel, 9, nullptr},
    {KindLabel, 4, 40, 44, 56, kELabel, 9, nullptr},
    {KindLabel, 4, 60, 44, 76, kToLabel, 9, nullptr},
    {KindLabel, 4, 80, 44, 96, kXLabel, 9, nullptr},
    {KindPattern, 8, 100, 40, 116, nullptr, 32, nullptr},  // OK, the hit area
    {KindPattern, 24, 100, 40, 116, nullptr, 33, nullptr},
    {KindPattern, 44, 100, 76, 116, nullptr, 34, nullptr},  // Cancel, the hit area
    {KindPattern, 60, 100, 76, 116, nullptr, 35, nullptr},
    {KindEnd, 0, 0, 0, 0, nullptr, 0, nullptr},
};

ButtonRect FieldTable[] = {
    {KindFill, 44, 0, 76, 16, &From, 9, nullptr},
    {KindFill, 44, 20, 76, 36, &S, 9, nullptr},
    {KindFill, 44, 40, 76, 56, &E, 9, nullptr},
    {KindFill, 44, 60, 76, 76, &To, 9, nullptr},
    {KindFill, 44, 80, 76, 96, &X, 9, nullptr},
    {KindEnd, 0, 0, 0, 0, nullptr, 0, nullptr},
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

const DialogWindow Dialog = {12, 90, 107, 237, "Copy JUB", StaticTable, FieldTable, 5, 7, UpperLimits, Preview};

int N = 0;  // the values of the edit buffer at the opening

void Start() {
    N = 0;
    while (N < kEffectWords - 1 && Bank.editBuffer[N] != 0) ++N;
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

void Operation() {
    CopyRange(From, S, E, To, X);
    ShowComment(Bank.currentEffect + 1);
}

}  // namespace

void CopyDialog() { RunDialog(Dialog, DialogSteps{Start, Show, Adjust, Operation}); }
