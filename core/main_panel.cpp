// The left panel: its five button groups ("mode", "over", "edit", "file",
// "misc"), their selection state, their painters and their hit tests.
#include "core/main_panel.h"

#include "bank/effect_bank.h"
#include "bank/file_dialogs.h"
#include "bank/load_dialog.h"
#include "bank/save_dialog.h"
#include "core/events.h"
#include "core/pointer.h"
#include "editor/copy_dialog.h"
#include "editor/delete_reverse.h"
#include "editor/graph.h"
#include "editor/main_screen.h"
#include "editor/number_input.h"
#include "kit.h"

// Each Click routine tests its own records of MainPanelTable against the last polled pointer
// position, then changes Panel or runs a dialog. The main loop tries them in turn for as long as
// the result is 0 or less, so a handled click has to give a positive number; only a confirmed quit
// has a negative value of its own. Settings and record numbers are tied by fixed offsets, so the
// order of the table is part of the logic. The Draw routines hide the pointer while they paint,
// because it lives in the same graphics memory.
PanelState Panel;

namespace {

const char kModeLabel[] = "mode";
const char kOverLabel[] = "over";
const char kEditLabel[] = "edit";
const char kFileLabel[] = "file";
const char kMiscLabel[] = "misc";

constexpr ButtonRect Label(int x1, int y1, const char* text) {
    return {.kind = KindLabel, .x1 = int16_t(x1), .y1 = int16_t(y1), .x2 = int16_t(x1 + 32), .y2 = int16_t(y1 + 16),
            .data = text, .colour = 9};
}
// A button: its 16 x 16 pattern.
constexpr ButtonRect Button(int x1, int y1, int pattern) {
    // x2 and y2 lie one past the last pixel: a button at 8 has x2 = 24 and covers 8 to 23. That is
    // why the InvertBox calls pass x2 - 1 and y2 - 1.
    return {.kind = KindPattern, .x1 = int16_t(x1), .y1 = int16_t(y1), .x2 = int16_t(x1 + 16), .y2 = int16_t(y1 + 16),
            .colour = int16_t(pattern)};
}

}  // namespace

// Drawn at origin (0, 44); the rectangles are as stored.
ButtonRect MainPanelTable[kMainPanelRecords] = {
    Label(24, 4, kModeLabel),     // PanelModeLabel
    Button(8, 22, 0),             // PanelScaleDt
    Button(32, 22, 1),            // PanelScaleHz
    Button(56, 22, 0),            // PanelLine
    Button(8, 40, 2),             // PanelRandom
    Button(32, 40, 64),           // PanelSine
    Button(56, 40, 65),           // PanelCosine
    Label(24, 60, kOverLabel),    // PanelOverLabel
    Button(8, 78, 3),             // PanelStride1
    Button(32, 78, 4),            // PanelStride2
    Button(56, 78, 5),            // PanelStride3
    Button(8, 96, 6),             // PanelPhase1
    Button(32, 96, 7),            // PanelPhase2
    Button(56, 96, 8),            // PanelPhase3
    Label(24, 116, kEditLabel),   // PanelEditLabel
    Button(8, 134, 9),            // PanelCopy
    Button(32, 134, 10),          // PanelDelete
    Button(56, 134, 11),          // PanelReverse
    Label(24, 154, kFileLabel),   // PanelFileLabel
    Button(8, 172, 12),           // PanelLoad
    Button(32, 172, 13),          // PanelSave
    Button(56, 172, 14),          // PanelQuit
    Button(8, 210, 28),           // PanelUndo
    Button(32, 210, 29),          // PanelNumberInput
    Label(24, 192, kMiscLabel),   // PanelMiscLabel
    {.kind = KindFill, .x1 = 50, .y1 = 29, .x2 = 53, .y2 = 30, .colour = 9},  // PanelMark
    {.kind = KindEnd},            // PanelEnd
};

namespace {

// The record of group [first, last] that the pointer is on, lowest index
// first, or -1. The table is drawn 44 pixels down.
int HitPanel(int first, int last) {
    int16_t x, y;
    GetPointerPos(&x, &y);
    // The pointer is in screen lines and the table is not: a press at y = 70 is tested as 26,
    // inside the row that starts at 22.
    for (int i = first; i <= last; ++i)
        if (HitsRect(MainPanelTable[i], x, y - kPanelDy)) return i;
    return -1;
}

void PutButton(int i, int offset) {
    const ButtonRect& r = MainPanelTable[i];
    // For a button, colour holds the pattern number, so the sine button shows 64 plain and 64 + 16
    // = 80 selected.
    PutPattern(r.x1, r.y1 + kPanelDy, r.colour + offset);
}

// A selected button shows the pattern 16 higher than its own.
constexpr int kSelected = 16;

}  // namespace

void DrawModeGroup() {
    HidePointer();
    for (int i = PanelScaleDt; i <= PanelCosine; ++i) PutButton(i, 0);
    // DrawShape and ScaleMode are record numbers themselves and index the table directly. They go
    // on after the plain pass, which would otherwise paint over them.
    PutButton(Panel.DrawShape, kSelected);
    PutButton(Panel.ScaleMode, kSelected);
    ShowPointer();
}

void DrawStrideRow() {
    HidePointer();
    for (int i = PanelStride1; i <= PanelStride3; ++i) PutButton(i, 0);
    // Stride 2 selects record 8 + 2 - 1 = 9.
    PutButton(PanelStride1 + Panel.OverStride - 1, kSelected);
    ShowPointer();
}

void DrawPhaseRow() {
    HidePointer();
    for (int i = PanelPhase1; i <= PanelPhase3; ++i) PutButton(i, 0);
    PutButton(PanelPhase1 + Panel.OverPhase - 1, kSelected);
    ShowPointer();
}

void DrawEditGroup() {
    HidePointer();
    for (int i = PanelCopy; i <= PanelReverse; ++i) PutButton(i, 0);
    // The range check matters for EditNone: its 10 would give record 15 + 10 - 1 = 24, which is a
    // label and no button.
    if (Panel.EditSelection >= EditCopy && Panel.EditSelection <= EditReverse) PutButton(PanelCopy + Panel.EditSelection - EditCopy, kSelected);
    ShowPointer();
}

int ClickModeGroup() {
    int i = HitPanel(PanelScaleDt, PanelCosine);
    if (i < 0) return 0;
    // Already chosen, so nothing is repainted. The record number is still returned, and is never 0
    // here because the group starts at 1.
    if (i == Panel.DrawShape || i == Panel.ScaleMode) return i;
    if (i <= PanelScaleHz) {
        Panel.ScaleMode = int16_t(i);
        HidePointer();
        if (i == ScaleDt) DrawDtScale();
        else DrawHzScale();
        ShowPointer();
    } else {
        Panel.DrawShape = int16_t(i);
    }
    DrawModeGroup();
    return i;
}

int ClickStrideRow() {
    int i = HitPanel(PanelStride1, PanelStride3);
    if (i < 0) return 0;
    const int stride = i - PanelStride1 + 1;
    if (stride == Panel.OverStride) return Panel.OverStride;
    Panel.OverStride = int16_t(stride);
    DrawStrideRow();
    // Keeps OverPhase within 1..OverStride. Going from stride 3, phase 3 to stride 2 resets the
    // phase to 1; with phase 2 it would stay.
    if (Panel.OverPhase > Panel.OverStride) {
        Panel.OverPhase = 1;
        DrawPhaseRow();
    }
    return Panel.OverStride;
}

int ClickPhaseRow() {
    int i = HitPanel(PanelPhase1, PanelPhase3);
    if (i < 0) return 0;
    const int phase = i - PanelPhase1 + 1;
    if (phase == Panel.OverPhase) return Panel.OverPhase;
    // A phase beyond the stride cannot be chosen.
    if (phase > Panel.OverStride) return Panel.OverPhase;
    // Only a phase from 1 to OverStride gets here. A refused one returned the current phase above,
    // which is positive, so the click still counts as handled.
    Panel.OverPhase = int16_t(phase);
    DrawPhaseRow();
    return Panel.OverPhase;
}

// Undo exchanges the edit and undo buffers; the button shows inverted while
// the graph is redrawn.
static void UndoButton(const ButtonRect& r) {
    HidePointer();
    InvertBox(r.x1, r.y1 + kPanelDy, r.x2 - 1, r.y2 + kPanelDy - 1, 15);
    ShowPointer();
    // The swap must come before ShowEffect, which is called to show the exchanged contents.
    SwapUndo();
    ShowEffect(Bank.currentEffect);
    HidePointer();
    PutPattern(r.x1, r.y1 + kPanelDy, r.colour);
    ShowPointer();
}

int ClickEditGroup() {
    int16_t x, y;
    GetPointerPos(&x, &y);
    y = int16_t(y - kPanelDy);
    // Ends at PanelReverse + 1 when no button is hit.
    int record = PanelCopy;
    while (record <= PanelReverse && !HitsRect(MainPanelTable[record], x, y)) ++record;
    if (record > PanelReverse) return 0;
    const ButtonRect& button = MainPanelTable[record];
    // Records 15, 16 and 17 become 1, 2 and 3; delete, for one, is 16 - 15 + 1 = 2.
    Panel.EditSelection = int16_t(record - PanelCopy + EditCopy);
    // Events still waiting from the click are dropped here, so that the dialog does not take them
    // as its own input.
    DrainEvents();
    // The button stays inverted while its dialog runs.
    HidePointer();
    InvertBox(button.x1, button.y1 + kPanelDy, button.x2 - 1, button.y2 + kPanelDy - 1, 15);
    ShowPointer();
    switch (Panel.EditSelection) {
    case EditCopy: CopyDialog(); break;
    case EditDelete: DeleteReverseDialog(DialogDelete); break;
    case EditReverse: DeleteReverseDialog(DialogReverse); break;
    }
    Panel.EditSelection = EditNone;
    HidePointer();
    // Painting the plain pattern again removes the inversion, whatever the dialog's outcome.
    PutPattern(button.x1, button.y1 + kPanelDy, button.colour);
    ShowPointer();
    return EditNone;
}

int ClickFileGroup() {
    int i = HitPanel(PanelLoad, PanelNumberInput);
    // A miss is -1 and falls to the default, whose 0 tells the main loop to try the effect boxes.
    switch (i) {
    case PanelLoad: LoadDialog(); return i;
    case PanelSave: SaveDialog(); return i;
    // The main loop has to compare with kQuitConfirmed before its test for r <= 0, or the negative
    // value would pass for a miss. A declined quit gives the record number like any handled click.
    case PanelQuit: return ConfirmQuit() == 1 ? kQuitConfirmed : i;
    case PanelUndo: UndoButton(MainPanelTable[PanelUndo]); return i;
    case PanelNumberInput: NumberInputDialog(); return i;
    default: return 0;
    }
}
