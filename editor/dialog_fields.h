#pragma once
// What the block-operation dialogs share: their window with a static table
// and a field table, fields painted as coloured strips, the press-and-hold
// change of a field, the markers on the main graph, and the cycle from
// opening to closing.
#include <cstdint>

#include "editor/main_screen.h"

// The button test's results, and how a dialog ended.
enum DialogResult { DialogNone = 0, DialogOk = 1, DialogCancel = 2 };

// One dialog: window, title and tables; the tables are painted and
// hit-tested at the origin (x1 + 4, y1 + 26), just below the title.
struct DialogWindow {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const char* title = nullptr;
    const ButtonRect* staticTable = nullptr;
    ButtonRect* fieldTable = nullptr;
    int16_t okRecord = 0, cancelRecord = 0;  // the OK and Cancel hit areas in the static table
    // For AdjustField: each field's upper limit (the lower one is 1) and
    // the preview that shows what the field's change acts on.
    const int16_t* upperLimits = nullptr;
    void (*preview)(int field) = nullptr;
};

inline int DialogDx(const DialogWindow& d) { return d.x1 + 4; }
inline int DialogDy(const DialogWindow& d) { return d.y1 + 26; }

// The pointer's place in the coordinates of a dialog at origin (dx, dy).
void PointerIn(int dx, int dy, int16_t& x, int16_t& y);

// The 16-bit variable that a field shows.
inline int16_t* FieldVariable(const ButtonRect& field) {
    return static_cast<int16_t*>(const_cast<void*>(field.data));
}

// The fields of `table` (all, or only record `which` when it is not -1),
// each its variable formatted with `format` ("%3d" or "%5u").
void DrawFields(int dx, int dy, const char* format, const ButtonRect* table, int which, int shadow, int colour);
void DrawDigitFields(int dx, int dy, const char* format, const ButtonRect* table, int which);

// The range marker over indices s..e, or with e < 0 the point marker on
// index s; each inversion of the old place removes the old mark.
void MarkRange(int s, int e);
// Effect n (0-31) on the main graph, made current when it is not, with
// MarkRange (s, e) over it.
void ShowRangeOnGraph(int n, int s, int e);
// The marks count as not drawn (the graph is repainted right after).
void ForgetMarks();

// Opens the dialog's window and paints its tables: the handle, or a negative
// value after the failure has been shown and acknowledged.
int OpenDialog(const DialogWindow& d);
// Which dialog button the pointer is on.
int DialogButton(const DialogWindow& d);
// The field of the dialog under the pointer, -1 for none.
int FieldUnderPointer(const DialogWindow& d);
// Holding a button on a field of the copy or delete/reverse dialog: +1 for
// the left button, -1 for the right; a click is one step of 1.
void AdjustField(const DialogWindow& d, int delta);

// A number typed into a field of the open dialog, digit by digit: the first
// digit typed replaces what the field held, BS takes the last digit off.
// What is typed is over at a press, or for a field typed into under the
// pointer when the pointer leaves it; the next key starts anew.
// The number after `key` ('0'-'9' or KeyBs) typed into `field`, which holds
// `value`: `most` at most.
int TypeNumber(int field, int value, uint16_t key, int most, bool underPointer);
// The number typed into `field` so far, or -1 when it is not being typed into.
int TypedInto(int field);
// A digit or BS typed on the copy or delete/reverse dialog: the field under
// the pointer takes the number typed, held to its limits, and the preview
// follows as it does after a hold.
void TypeField(const DialogWindow& d, uint16_t key);

// What a field does while a button is held on it (HoldField): the pace of the
// hold, the field's step and the preview of what the field acts on.
struct FieldHold {
    virtual ~FieldHold() = default;
    // A pass of the hold with the pointer on the field at x (the dialog's
    // coordinates): waits its frames and gives what it adds to the count.
    virtual int Pace(int x) = 0;
    // Whether the field can move by delta now.
    virtual bool CanStep(int delta) const = 0;
    // A count above 2 moves the field by delta, the pointer hidden: the field
    // changed and painted. Gives what is left of the count.
    virtual int Step(int delta, int count) = 0;
    // Whether the field has a preview, and the preview itself, the pointer
    // hidden: after a step once more than six passes went by on the field
    // since the last one, and when the hold is over.
    virtual bool Previews() const = 0;
    virtual void Preview() = 0;
};
// The hold of a button on `field` of the dialog at origin (dx, dy), pass by
// pass until the button is released or the program is asked to leave (then
// without the last preview); delta +1 for the left button, -1 for the right.
// A click, released on the field before the hold's first step, still moves
// the field by one step.
void HoldField(const ButtonRect& field, int dx, int dy, int delta, FieldHold& hold);
// The count of one step.
constexpr int kOneStep = 3;

// What a dialog adds to the cycle.
struct DialogSteps {
    void (*start)();            // the fields' start values
    void (*show)();             // the start preview and the fields, pointer hidden
    void (*adjust)(int delta);  // a press on the dialog
    void (*operation)();        // on OK
    // A digit ('0'-'9') or BS typed; RETURN is OK and ESC Cancel.
    void (*type)(uint16_t key) = nullptr;
    // What was typed is over, the pointer shown: the field typed into is
    // painted as it holds its value.
    void (*typingOver)() = nullptr;
};
// The dialog from opening to closing: DialogOk or DialogCancel, or DialogNone
// when its window could not be opened. A leave request ends it as Cancel.
int RunDialog(const DialogWindow& d, const DialogSteps& steps);
