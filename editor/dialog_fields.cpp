// The pieces of the block-operation dialogs: fields, markers, the
// press-and-hold change and the dialog cycle.
#include "editor/dialog_fields.h"

#include <cstdio>
#include <cstring>

#include "bank/effect_bank.h"
#include "core/events.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "core/window.h"
#include "editor/comment_panel.h"
#include "editor/graph.h"
#include "kit.h"

namespace {

// Runs a dialog from opening its window to redrawing the graph, and supplies the parts a dialog is
// built from. RunDialog turns events into calls of the caller's steps; AdjustField and TypeField
// find the field under the pointer, change its 16-bit variable, repaint it and call the dialog's
// preview. Marks remembers what is inverted on the graph and Typed the number being entered, so
// Marks has to be forgotten whenever the graph is repainted.
constexpr int kFrameColour = 9, kFillColour = 5;
constexpr int kMessageColumn = 4, kMessageRow = 24;

// The graph's columns that a marker may cover: the pixel of index 255 and
// the one right of it lie beyond the graph.
constexpr int kMarkLeft = 126, kMarkRight = 635, kMarkTop = 81, kMarkBottom = 255;
constexpr int kRangePlanes = 5, kPointPlanes = 3;

// The markers now on the graph: the range over s..e, the point on s.
struct MarkState {
    int16_t RangeDrawn = 0, RangeS = 0, RangeE = 0;
    int16_t PointDrawn = 0, PointS = 0;
};
MarkState Marks;

// The last character of the format decides how the 16 bits are read: 0xFFFF prints as 65535 with
// "%5u" and as -1 with "%3d". The format must therefore end in its conversion letter and must not
// be empty.
void FormatField(char* text, size_t size, const char* format, const void* data) {
    uint16_t v = *static_cast<const uint16_t*>(data);
    if (format[std::strlen(format) - 1] == 'u')
        std::snprintf(text, size, format, unsigned(v));
    else
        std::snprintf(text, size, format, int(int16_t(v)));
}

// The columns of indices a..b (either order), clipped to the graph.
void InvertColumns(int a, int b, int planes) {
    int x1 = 126 + 2 * a, x2 = 127 + 2 * b;
    if (x1 > x2) {
        int t = x1;
        x1 = x2;
        x2 = t;
    }
    if (x1 < kMarkLeft) x1 = kMarkLeft;
    if (x2 > kMarkRight) x2 = kMarkRight;
    // Index 255 gives columns 636..637, which clipping turns into 636..635, so nothing is
    // inverted; index -1 ends up as 126..125 in the same way.
    if (x1 <= x2) InvertBox(x1, kMarkTop, x2, kMarkBottom, planes);
}

}  // namespace

void DrawFields(int dx, int dy, const char* format, const ButtonRect* table, int which, int shadow, int colour) {
    for (int i = 0; table[i].kind != KindEnd; ++i) {
        if (which != -1 && which != i) continue;
        const ButtonRect& r = table[i];
        char text[16];
        FormatField(text, sizeof text, format, r.data);
        DrawTextField(r.x1 + dx, r.x2 + dx, r.y1 + dy, text, r.colour, shadow, colour);
    }
}

void DrawDigitFields(int dx, int dy, const char* format, const ButtonRect* table, int which) {
    for (int i = 0; table[i].kind != KindEnd; ++i) {
        if (which != -1 && which != i) continue;
        const ButtonRect& r = table[i];
        char text[16];
        FormatField(text, sizeof text, format, r.data);
        DrawDigitField(r.x1 + dx, r.x2 + dx, r.y1 + dy, text, r.colour);
    }
}

void MarkRange(int s, int e) {
    if (e < 0) {
        // The flag and the position must match the screen: a second inversion at the old place
        // erases the mark, but with no mark there it would draw one.
        if (Marks.PointDrawn)
            InvertColumns(Marks.PointS, Marks.PointS, kPointPlanes);
        else
            Marks.PointDrawn = 1;
        Marks.PointS = int16_t(s);
        InvertColumns(s, s, kPointPlanes);
        return;
    }
    if (Marks.RangeDrawn)
        InvertColumns(Marks.RangeS, Marks.RangeE, kRangePlanes);
    else
        Marks.RangeDrawn = 1;
    Marks.RangeS = int16_t(s);
    Marks.RangeE = int16_t(e);
    InvertColumns(s, e, kRangePlanes);
}

void ShowRangeOnGraph(int n, int s, int e) {
    if (n != Bank.currentEffect) {
        ShowEffect(n);
        ShowComment(n + 1);
        // ShowEffect has painted over the marked area, so the old marks are gone; without this,
        // MarkRange would invert their place and leave a stray mark.
        ForgetMarks();
    }
    MarkRange(s, e);
}

void ForgetMarks() { Marks = {}; }

int OpenDialog(const DialogWindow& d) {
    HidePointer();
    int handle = OpenWindow(d.x1, d.y1, d.x2, d.y2, d.title, kFrameColour, -1, kFillColour);
    if (handle < 0) {
        // Any key, click or movement acknowledges the message.
        ReportWindowOpenFailed();
    } else {
        DrawButtonTable(DialogDx(d), DialogDy(d), d.staticTable);
        DrawButtonTable(DialogDx(d), DialogDy(d), d.fieldTable);
    }
    ShowPointer();
    return handle;
}

int DialogButton(const DialogWindow& d) {
    int16_t x, y;
    PointerIn(DialogDx(d), DialogDy(d), x, y);
    if (HitsRect(d.staticTable[d.okRecord], x, y)) return DialogOk;
    if (HitsRect(d.staticTable[d.cancelRecord], x, y)) return DialogCancel;
    return DialogNone;
}

void PointerIn(int dx, int dy, int16_t& x, int16_t& y) {
    GetPointerPos(&x, &y);
    x = int16_t(x - dx);
    y = int16_t(y - dy);
}

namespace {

// A field of the copy or delete/reverse dialog: 1 to its upper limit, faster
// the farther the pointer is from the last digit.
struct CountField final : FieldHold {
    const DialogWindow& d;
    int i;
    int16_t* value;
    int upper, w;
    CountField(const DialogWindow& dialog, int field)
        : d(dialog), i(field), value(FieldVariable(d.fieldTable[i])), upper(d.upperLimits[i]),
          w(d.fieldTable[i].x2 - d.fieldTable[i].x1) {}
    int Pace(int x) override {
        const ButtonRect& field = d.fieldTable[i];
        WaitFrames(1);
        // With x1 = 0 and w = 24, an x above 16 adds 1 a pass, so a step takes three of these
        // slower passes; 9 to 16 adds 3, one step a pass; 8 or less adds 9, three steps a pass.
        if (x > field.x1 + (2 * w) / 3) {  // the third nearest the last digit
            WaitFrames(2);
            return 1;
        }
        return x > field.x1 + w / 3 ? 3 : 9;
    }
    bool CanStep(int delta) const override { return (delta > 0 && *value < upper) || (delta < 0 && *value > 1); }
    int Step(int delta, int count) override {
        // Three counts buy one move: 9 moves three times and leaves 0. Moves past a limit are
        // clamped but still use up their counts, and the field is painted once at the end.
        while (count > 2) {
            int v = *value + delta;
            *value = int16_t(v > upper ? upper : v < 1 ? 1 : v);
            count -= 3;
        }
        DrawFields(DialogDx(d), DialogDy(d), "%3d", d.fieldTable, i, 8, 15);
        return count;
    }
    bool Previews() const override { return true; }
    void Preview() override { d.preview(i); }
};

}  // namespace

void HoldField(const ButtonRect& field, int dx, int dy, int delta, FieldHold& hold) {
    int16_t x, y;
    PointerIn(dx, dy, x, y);
    int count = 0, ticks = 0;
    bool stepped = false;
    for (;;) {
        if (LeaveRequested()) return;
        if (HitsRect(field, x, y)) {
            ++ticks;
            count += hold.Pace(x);
        }
        if (count > 2 && hold.CanStep(delta)) {
            HidePointer();
            count = hold.Step(delta, count);
            stepped = true;
            // Waiting for the seventh pass keeps a fast hold from previewing at every step.
            if (ticks > 6) {
                ticks = 0;
                hold.Preview();
            }
            ShowPointer();
        }
        uint16_t e = PollEvent();
        PointerIn(dx, dy, x, y);
        if (IsMouseEvent(e) && (e & (EvLeftRelease | EvRightRelease))) break;
    }
    // A click: released on the field before its first step, it still
    // makes one.
    if (!stepped && HitsRect(field, x, y) && hold.CanStep(delta)) {
        HidePointer();
        hold.Step(delta, kOneStep);
        ShowPointer();
    }
    // Reached even when the hold ended between two previews, so that what is shown matches the
    // field's last value.
    if (!hold.Previews()) return;
    HidePointer();
    hold.Preview();
    ShowPointer();
}

int FieldUnderPointer(const DialogWindow& d) {
    int16_t x, y;
    PointerIn(DialogDx(d), DialogDy(d), x, y);
    for (int i = 0; d.fieldTable[i].kind != KindEnd; ++i)
        if (HitsRect(d.fieldTable[i], x, y)) return i;
    return -1;
}

void AdjustField(const DialogWindow& d, int delta) {
    const int i = FieldUnderPointer(d);
    if (i < 0) return;
    CountField hold(d, i);
    HoldField(d.fieldTable[i], DialogDx(d), DialogDy(d), delta, hold);
}

namespace {

// What is being typed into the open dialog.
struct TypedEntry {
    int field = -1;  // the field typed into; -1 for none
    int number = 0;  // the digits typed so far
    bool underPointer = false;
};
TypedEntry Typed;

// Typing is over: the next key starts anew.
void EndTyping(const DialogSteps& steps) {
    // Cleared before the callback, so that TypedInto already gives -1 while typingOver paints the
    // field.
    Typed = {};
    if (steps.typingOver) steps.typingOver();
}

bool LeftTheFieldTypedInto(const DialogWindow& d) {
    return Typed.underPointer && FieldUnderPointer(d) != Typed.field;
}

}  // namespace

int TypeNumber(int field, int value, uint16_t key, int most, bool underPointer) {
    if (Typed.field != field) {
        // A digit replaces the value; BS starts from its digits.
        Typed = {.field = field, .number = key == KeyBs ? value : 0, .underPointer = underPointer};
    }
    // With a value of 25 and most at 255, the keys 7 and 3 give 7 and then 73, and BS goes back to
    // 7; BS as the first key gives 2. With most at 32, 4 then 5 makes 45, kept as 32, so a
    // following BS gives 3.
    int n = key == KeyBs ? Typed.number / 10 : Typed.number * 10 + (key - '0');
    Typed.number = n > most ? most : n;
    return Typed.number;
}

// Typed.field is -1 when nothing is being typed, so the test on field keeps a query for -1 from
// matching it.
int TypedInto(int field) { return Typed.field == field && field >= 0 ? Typed.number : -1; }

void TypeField(const DialogWindow& d, uint16_t key) {
    const int i = FieldUnderPointer(d);
    if (i < 0) return;
    int16_t* value = FieldVariable(d.fieldTable[i]);
    // The variable is raised to 1 but Typed keeps the 0: after BS on a 5 the field shows 1, yet
    // the key 8 then gives 8, not 18.
    const int n = TypeNumber(i, *value, key, d.upperLimits[i], true);
    *value = int16_t(n < 1 ? 1 : n);
    HidePointer();
    DrawFields(DialogDx(d), DialogDy(d), "%3d", d.fieldTable, i, 8, 15);
    d.preview(i);
    ShowPointer();
}

int RunDialog(const DialogWindow& d, const DialogSteps& steps) {
    // Previews can switch the current effect, so the one at opening is kept for the undo decision
    // after the loop.
    const int opened = Bank.currentEffect;
    const int handle = OpenDialog(d);
    if (handle < 0) return DialogNone;
    steps.start();
    HidePointer();
    steps.show();
    ShowPointer();

    // A leave request ends the dialog as its Cancel would.
    Typed = {};
    int result = DialogNone;
    while (result == DialogNone) {
        uint16_t e = WaitEvent();
        const bool pressed = IsMouseEvent(e) && (e & (EvLeftPress | EvRightPress));
        if (Typed.field >= 0 && IsMouseEvent(e) && (pressed || LeftTheFieldTypedInto(d))) EndTyping(steps);
        if (e == EvLeave) {
            result = DialogCancel;
        } else if (pressed) {
            steps.adjust(e & EvLeftPress ? +1 : -1);
            // A hold returns early on a leave request, so that is asked for first. The button test
            // uses the pointer's place after adjust has returned, not where the press began.
            result = LeaveRequested() ? DialogCancel : DialogButton(d);
        } else if (uint16_t key = TypedKey(e)) {
            if (key == KeyReturn)
                result = DialogOk;
            else if (key == KeyEsc)
                result = DialogCancel;
            else if (steps.type && (key == KeyBs || (key >= '0' && key <= '9')))
                steps.type(key);
        }
    }
    Typed = {};

    HidePointer();
    // The window is closed before the operation runs; a failure is kept and reported last, after
    // the graph is redrawn.
    const int closed = CloseWindow(handle);
    ShowPointer();
    if (result == DialogOk) steps.operation();
    ForgetMarks();
    ShowEffect(Bank.currentEffect);
    // A preview may have made another effect current: the buffers follow it.
    std::memcpy(Bank.editBuffer, Bank.slots[Bank.currentEffect], sizeof(Effect));
    // After Cancel in another effect the undo buffer may still hold the values of the effect
    // before, so it is refilled from the slot now current. After OK it is left as the operation
    // leaves it.
    if (result == DialogCancel && Bank.currentEffect != opened)
        std::memcpy(Bank.undoBuffer, Bank.slots[Bank.currentEffect], sizeof(Effect));
    DrainEvents();
    if (closed < 0) PutText(kMessageColumn, kMessageRow, Say(Msg::WindowCloseFailed), 1);
    return result;
}
