// The program's state put back to what a newly loaded program has.
#include "core/program_state.h"

#include <cstring>

#include "bank/effect_bank.h"
#include "bank/history.h"
#include "bank/load_dialog.h"
#include "bank/load_save.h"
#include "bank/onscreen_keyboard.h"
#include "core/half_width_font.h"
#include "core/main_panel.h"
#include "core/pointer.h"
#include "core/startup.h"
#include "core/window.h"
#include "editor/dialog_fields.h"
#include "editor/generate.h"
#include "editor/graph.h"
#include "editor/main_screen.h"
#include "kit.h"

// Assigns fresh values to the bank and the plain state structs, then calls the modules that keep
// their state private.
void ResetProgramState() {
    // Nulls CommentBuffer without freeing it, so ShutDown has to free that block beforehand.
    std::memset(&Bank, 0, sizeof Bank);
    MarkBankSaved();  // a new bank: nothing unsaved
    ClearHistory();
    CommandLine = {};
    LcdPalette = 0;
    Panel = {};
    Graph = {};
    // Not all zeros: PointerHideCount restarts at 1, so the pointer counts as hidden.
    Pointer = {};
    EffectBoxes = {};
    ScreenKeyboard = {};
    HalfWidthFontReady = 0;
    ResetWindows();
    ForgetMarks();
    ResetGenerateState();
    ResetLoadDialogState();
    ForgetSaveNote();
}
