// The number input and repetition dialog: twenty value fields over the edit
// buffer, the window of positions they show, and the repetition on OK.
#include "editor/number_input.h"

#include <cstdio>
#include <cstring>

#include "bank/effect_bank.h"
#include "core/events.h"
#include "core/pointer.h"
#include "editor/dialog_fields.h"
#include "editor/main_screen.h"
#include "kit.h"

// Lets the user change words of the edit buffer in place through a window of twenty and, on OK,
// repeat the selected one. Start points the value fields at the positions First..Last,
// AdjustNumber writes through those pointers while a button is held, and Operation calls
// RepeatValue, which opens a gap after the selected value, fills it with copies and stores the
// buffer in the slot. Until then the slot is untouched, so on Cancel RunDialog's reload from it
// drops the edits. Whenever First changes, the field pointers must be set again before drawing.
void RepeatValue(int effect, int first, int selected, int rep) {
    uint16_t* b = Bank.editBuffer;
    if (rep > 1) {
        int p = first + selected - 1;
        // Runs downward so that no word is overwritten before it has been moved. With 50 60 70 80
        // 0, p = 2 and rep = 3, the 80 moves from index 3 to 5 and the result is 50 60 70 70 70 80
        // 0. Words pushed beyond index 254 are lost.
        for (int i = 254; i >= p + rep; --i) b[i] = b[i - rep + 1];
        for (int a = 1; a < rep && p + a <= 254; ++a) b[p + a] = b[p];
        b[255] = 0;
    }
    // Also done for rep 1, which is how plain edits of the values reach the slot.
    std::memcpy(Bank.slots[effect], b, sizeof(Effect));
}

namespace {

constexpr int kValueFields = 20;
constexpr int kFirstField = 20, kLastField = 21, kRepField = 22;
constexpr int kSelectedColour = 9, kFieldColour = 5;

// The dialog's variables, set afresh each time it opens.
int16_t TheEffect = 0;
// Selected counts fields 0-19, not positions, so moving the window also changes which value will
// be repeated.
int16_t First = 1, Last = 20, RepX = 1, Selected = 0;

const char kRepLabel[] = "Rep-x";

const ButtonRect StaticTable[] = {
    {.kind = KindPattern, .x1 = 8, .y1 = 202, .x2 = 40, .y2 = 218, .colour = 32},  // OK, the hit area
    {.kind = KindPattern, .x1 = 24, .y1 = 202, .x2 = 40, .y2 = 218, .colour = 33},
    {.kind = KindPattern, .x1 = 64, .y1 = 202, .x2 = 96, .y2 = 218, .colour = 34},  // Cancel, the hit area
    {.kind = KindPattern, .x1 = 80, .y1 = 202, .x2 = 96, .y2 = 218, .colour = 35},
    {.kind = KindLabel, .x1 = 4, .y1 = 77, .x2 = 36, .y2 = 93, .data = kRepLabel, .colour = 8},
    {.kind = KindHLine, .x1 = 0, .y1 = 200, .x2 = 111, .y2 = 200, .colour = 8},
    {.kind = KindHLine, .x1 = 0, .y1 = 201, .x2 = 111, .y2 = 201, .colour = 8},
    {.kind = KindEnd},
};

// Value field k: its data is set when the dialog opens.
constexpr ButtonRect ValueField(int k) {
    return {.kind = KindFill, .x1 = 52, .y1 = int16_t(10 * k), .x2 = 100, .y2 = int16_t(10 * k + 9), .colour = kFieldColour};
}

// Value fields 0-19, then first, last and Rep-x.
ButtonRect FieldTable[] = {
    ValueField(0),  ValueField(1),  ValueField(2),  ValueField(3),  ValueField(4),
    ValueField(5),  ValueField(6),  ValueField(7),  ValueField(8),  ValueField(9),
    ValueField(10), ValueField(11), ValueField(12), ValueField(13), ValueField(14),
    ValueField(15), ValueField(16), ValueField(17), ValueField(18), ValueField(19),
    {.kind = KindFill, .x1 = 0, .y1 = 0, .x2 = 30, .y2 = 9, .data = &First, .colour = 9},
    {.kind = KindFill, .x1 = 0, .y1 = 190, .x2 = 30, .y2 = 199, .data = &Last, .colour = 9},
    {.kind = KindFill, .x1 = 12, .y1 = 95, .x2 = 42, .y2 = 104, .data = &RepX, .colour = 9},
    {.kind = KindEnd},
};

const DialogWindow Dialog = {.x1 = 4, .y1 = 50, .x2 = 119, .y2 = 297, .title = "No. Input",
                             .staticTable = StaticTable, .fieldTable = FieldTable, .okRecord = 0, .cancelRecord = 2};

const char* FormatOf(int field) { return field < kValueFields ? "%5u" : "%3d"; }

constexpr int kMostValue = 32000;
// A number of 1-39 typed into a value field is no value yet: it shows as
// typed, and the field holds 40, as counting up from 0 gives.
constexpr int kLeastValue = 40;
bool StandsTyped(int typed) { return typed >= 1 && typed < kLeastValue; }

void DrawField(int field) {
    const int typed = TypedInto(field);
    if (field < kValueFields && StandsTyped(typed)) {
        const ButtonRect& r = FieldTable[field];
        char text[8];
        std::snprintf(text, sizeof text, "%5d", typed);
        DrawDigitField(r.x1 + DialogDx(Dialog), r.x2 + DialogDx(Dialog), r.y1 + DialogDy(Dialog), text, r.colour);
        return;
    }
    DrawDigitFields(DialogDx(Dialog), DialogDy(Dialog), FormatOf(field), FieldTable, field);
}

// Value field k shows position first + k.
void PointValueFields() {
    for (int k = 0; k < kValueFields; ++k) FieldTable[k].data = &Bank.editBuffer[First - 1 + k];
}

// The step of the digit under the pointer: DrawDigitField paints the k-th
// character in the 8-pixel cell from x1 + 2 + 8k, and a pointer left or
// right of all cells takes the nearest one.
int StepUnder(const ButtonRect& field, int x, int digits) {
    // With five digits and the pointer at x1 + 20, the cell is 2 and the step 100.
    int cell = (x - field.x1 - 2) / 8;
    if (cell < 0) cell = 0;
    if (cell > digits - 1) cell = digits - 1;
    int step = 1;
    for (int k = cell; k < digits - 1; ++k) step *= 10;
    return step;
}

void Start() {
    SaveUndo();
    TheEffect = Bank.currentEffect;
    First = 1;
    Last = 20;
    RepX = 1;
    Selected = 0;
    PointValueFields();
    // An earlier run may have left another field in the selected colour.
    for (int k = 0; k < kValueFields; ++k) FieldTable[k].colour = kFieldColour;
    FieldTable[0].colour = kSelectedColour;
}

void Show() {
    ShowRangeOnGraph(TheEffect, 0, 19);
    for (int k = 0; k <= kRepField; ++k) DrawField(k);
}

void Operation() { RepeatValue(TheEffect, First, Selected, RepX); }

// Position 256 holds the effect's ending 0 for good.
bool Changeable(int k) { return First - 1 + k != kEffectWords - 1; }

// A digit or BS typed: the selected value takes the number typed, 32000 at
// most.
void TypeValue(uint16_t key) {
    if (!Changeable(Selected)) return;
    uint16_t& value = Bank.editBuffer[First - 1 + Selected];
    const int n = TypeNumber(Selected, value, key, kMostValue, false);
    value = uint16_t(StandsTyped(n) ? kLeastValue : n);
    HidePointer();
    DrawField(Selected);
    ShowPointer();
}

// A number that stood as typed shows the value the field holds.
void TypingOver() {
    HidePointer();
    DrawField(Selected);
    ShowPointer();
}

// Field k of the dialog: a step of the digit under the pointer every third
// pass of two frames; first and last move the window of positions.
struct NumberField final : FieldHold {
    int k;
    uint16_t* value;
    int min = 0, max = kMostValue, digits, step = 1;
    explicit NumberField(int field)
        : k(field), value(static_cast<uint16_t*>(const_cast<void*>(FieldTable[k].data))),
          digits(k < kValueFields ? 5 : 3) {
        if (k == kFirstField) min = 1, max = 237;
        if (k == kLastField) min = 20, max = 256;
        if (k == kRepField) min = 1, max = 256;
    }
    bool MovesWindow() const { return k == kFirstField || k == kLastField; }
    int Pace(int x) override {
        WaitFrames(2);
        step = StepUnder(FieldTable[k], x, digits);
        return 1;
    }
    bool CanStep(int delta) const override { return delta > 0 ? *value <= max - step : *value >= min + step; }
    int Step(int delta, int) override {
        if (k < kValueFields && k != Selected) {
            FieldTable[Selected].colour = kFieldColour;
            DrawField(Selected);
            Selected = int16_t(k);
        }
        int v = *value + delta * step;
        if (v > max) v = max;
        if (v < min) v = min;
        if (k < kValueFields) {
            // Values 1-39 never stand in an effect.
            if (v >= 1 && v < kLeastValue) v = delta > 0 ? kLeastValue : 0;
            *value = uint16_t(v);
            FieldTable[Selected].colour = kSelectedColour;
        } else {
            *value = uint16_t(v);
            if (MovesWindow()) {
                if (k == kFirstField) {
                    Last = int16_t(First + 19);
                    DrawField(kLastField);
                } else {
                    First = int16_t(Last - 19);
                    DrawField(kFirstField);
                }
                PointValueFields();
                for (int f = 0; f < kValueFields; ++f) DrawField(f);
            }
        }
        DrawField(k);
        return 0;
    }
    bool Previews() const override { return MovesWindow(); }
    void Preview() override {
        if (MovesWindow()) ShowRangeOnGraph(TheEffect, First - 1, Last - 1);
    }
};

}  // namespace

void AdjustNumber(int delta) {
    const int dx = DialogDx(Dialog), dy = DialogDy(Dialog);
    int16_t x, y;
    PointerIn(dx, dy, x, y);
    int k = 0;
    while (k <= kRepField && !HitsRect(FieldTable[k], x, y)) ++k;
    if (k > kRepField) return;
    if (k < kValueFields && !Changeable(k)) return;
    NumberField hold(k);
    HoldField(FieldTable[k], dx, dy, delta, hold);
}

void NumberInputDialog() {
    RunDialog(Dialog, DialogSteps{.start = Start, .show = Show, .adjust = AdjustNumber, .operation = Operation,
                                  .type = TypeValue, .typingOver = TypingOver});
}
