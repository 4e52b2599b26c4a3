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

int16_t ScaleMode = 1;
int16_t DrawShape = 3;
int16_t OverStride = 1;
int16_t OverPhase = 1;
int16_t EditSelection = 10;

namespace {

const char kModeLabel[] = "mode";
const char kOverLabel[] = "over";
const char kEditLabel[] = "edit";
const char kFileLabel[] = "file";
const char kMiscLabel[] = "misc";

}  // namespace

// Drawn at origin (0, 44); the rectangles are as stored.
ButtonRect MainPanelTable[kMainPanelRecords] = {
    {KindLabel, 24, 4, 56, 20, kModeLabel, 9, nullptr},
    {KindPattern, 8, 22, 24, 38, nullptr, 0, nullptr},     // "Dt" scale
    {KindPattern, 32, 22, 48, 38, nullptr, 1, nullptr},    // "Hz" scale
    {KindPattern, 56, 22, 72, 38, nullptr, 0, nullptr},    // line
    {KindPattern, 8, 40, 24, 56, nullptr, 2, nullptr},     // random
    {KindPattern, 32, 40, 48, 56, nullptr, 64, nullptr},   // sine
    {KindPattern, 56, 40, 72, 56, nullptr, 65, nullptr},   // cosine
    {KindLabel, 24, 60, 56, 76, kOverLabel, 9, nullptr},
    {KindPattern, 8, 78, 24, 94, nullptr, 3, nullptr},     // stride 1
    {KindPattern, 32, 78, 48, 94, nullptr, 4, nullptr},    // stride 2
    {KindPattern, 56, 78, 72, 94, nullptr, 5, nullptr},    // stride 3
    {KindPattern, 8, 96, 24, 112, nullptr, 6, nullptr},    // phase 1
    {KindPattern, 32, 96, 48, 112, nullptr, 7, nullptr},   // phase 2
    {KindPattern, 56, 96, 72, 112, nullptr, 8, nullptr},   // phase 3
    {KindLabel, 24, 116, 56, 132, kEditLabel, 9, nullptr},
    {KindPattern, 8, 134, 24, 150, nullptr, 9, nullptr},   // copy
    {KindPattern, 32, 134, 48, 150, nullptr, 10, nullptr}, // delete
    {KindPattern, 56, 134, 72, 150, nullptr, 11, nullptr}, // reverse
    {KindLabel, 24, 154, 56, 170, kFileLabel, 9, nullptr},
    {KindPattern, 8, 172, 24, 188, nullptr, 12, nullptr},  // load
    {KindPattern, 32, 172, 48, 188, nullptr, 13, nullptr}, // save
    {KindPattern, 56, 172, 72, 188, nullptr, 14, nullptr}, // quit
    {KindPattern, 8, 210, 24, 226, nullptr, 28, nullptr},  // undo
    {KindPattern, 32, 210, 48, 226, nullptr, 29, nullptr}, // number input
    {KindLabel, 24, 192, 56, 208, kMiscLabel, 9, nullptr},
    {KindFill, 50, 29, 53, 30, nullptr, 9, nullptr},       // the mark between buttons 2 and 3
    {KindEnd, 0, 0, 0, 0, nullptr, 0, nullptr},
};

void ResetPanelState() {
    ScaleMode = 1;
    DrawShape = 3;
    OverStride = 1;
    OverPhase = 1;
    EditSelection = 10;
}

namespace {

// The record of group [first, last] that the pointer is on, lowest index
// first, or -1. The table is drawn 44 pixels down.
int HitPanel(int first, int last) {
    int16_t x, y;
    GetPointerPos(&x, &y);
    for (int i = first; i <= last; ++i)
        if (HitsRect(MainPanelTable[i], x, y - kPanelDy)) return i;
    return -1;
}

void PutButton(int i, int offset) {
    const ButtonRect& r = MainPanelTable[i];
    PutPattern(r.x1, r.y1 + kPanelDy, r.colour + offset);
}

// A selected button shows the pattern 16 higher than its own.
constexpr int kSelected = 16;

}  // namespace

void DrawModeGroup() {
    HidePointer();
    for (int i = 1; i <= 6; ++i) PutButton(i, 0);
    PutButton(DrawShape, kSelected);
    PutButton(ScaleMode, kSelected);
    ShowPointer();
}

void DrawStrideRow() {
    HidePointer();
    for (int i = 8; i <= 10; ++i) PutButton(i, 0);
    PutButton(OverStride + 7, kSelected);
    ShowPointer();
}

void DrawPhaseRow() {
    HidePointer();
    for (int i = 11; i <= 13; ++i) PutButton(i, 0);
    PutButton(OverPhase + 10, kSelected);
    ShowPointer();
}

void DrawEditGroup() {
    HidePointer();
    for (int i = 15; i <= 17; ++i) PutButton(i, 0);
    if (EditSelection >= 1 && EditSelection <= 3) PutButton(EditSelection + 14, kSelected);
    ShowPointer();
}

int ClickModeGroup() {
    int i = HitPanel(1, 6);
    if (i < 0) return 0;
    if (i == DrawShape || i == ScaleMode) return i;
    if (i <= 2) {
        ScaleMode = int16_t(i);
        HidePointer();
        if (i == 1) DrawDtScale();
        else DrawHzScale();
        ShowPointer();
    } else {
        DrawShape = int16_t(i);
    }
    DrawModeGroup();
    return i;
}

int ClickStrideRow() {
    int i = HitPanel(8, 10);
    if (i < 0) return 0;
    if (i - 7 == OverStride) return OverStride;
    OverStride = int16_t(i - 7);
    DrawStrideRow();
    if (OverPhase > OverStride) {
        OverPhase = 1;
        DrawPhaseRow();
    }
    return OverStride;
}

int ClickPhaseRow() {
    int i = HitPanel(11, 13);
    if (i < 0) return 0;
    if (i - 10 == OverPhase) return OverPhase;
    // A phase beyond the stride cannot be chosen.
    if (i - 10 > OverStride) return OverPhase;
    OverPhase = int16_t(i - 10);
    DrawPhaseRow();
    return OverPhase;
}

// Undo exchanges the edit and undo buffers; the button shows inverted while
// the graph is redrawn.
static void UndoButton(const ButtonRect& r) {
    HidePointer();
    InvertBox(r.x1, r.y1 + kPanelDy, r.x2 - 1, r.y2 + kPanelDy - 1, 15);
    ShowPointer();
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
    int record = 15;
    while (record <= 17 && !HitsRect(MainPanelTable[record], x, y)) ++record;
    if (record > 17) return 0;
    const ButtonRect& button = MainPanelTable[record];
    EditSelection = int16_t(record - 14);
    DrainEvents();
    // The button stays inverted while its dialog runs.
    HidePointer();
    InvertBox(button.x1, button.y1 + kPanelDy, button.x2 - 1, button.y2 + kPanelDy - 1, 15);
    ShowPointer();
    switch (EditSelection) {
    case 1: CopyDialog(); break;
    case 2: DeleteReverseDialog(1); break;
    case 3: DeleteReverseDialog(2); break;
    }
    EditSelection = 10;
    HidePointer();
    PutPattern(button.x1, button.y1 + kPanelDy, button.colour);
    ShowPointer();
    return 10;
}

int ClickFileGroup() {
    int i = HitPanel(19, 23);
    switch (i) {
    case 19: LoadDialog(); return 19;
    case 20: SaveDialog(); return 20;
    case 21: return ConfirmQuit() == 1 ? kQuitConfirmed : 21;
    case 22: UndoButton(MainPanelTable[22]); return 22;
    case 23: NumberInputDialog(); return 23;
    default: return 0;
    }
}
