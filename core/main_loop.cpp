// The main loop: loads the bank named on the command line, then turns each
// event into an effect choice, a stroke on the graph, a panel button, the
// version window or the quit question.
#include "core/main_loop.h"

#include <cstring>

#include "bank/effect_bank.h"
#include "bank/load_dialog.h"
#include "bank/load_save.h"
#include "core/events.h"
#include "core/history_keys.h"
#include "core/main_panel.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "editor/comment_panel.h"
#include "editor/generate.h"
#include "editor/graph.h"
#include "editor/main_screen.h"
#include "editor/version_window.h"
#include "kit.h"
#include "sound/bgm.h"

namespace {

constexpr int kNoSlot = 32;

// The bank named on the command line: loaded when it is there (one that may
// not be read fails as a load), else a new bank under that name. 0, or the
// failed load's result.
int LoadNamedBank() {
    if (Bank.BankFileName[0] == '\0') return 0;
    if (FilePresent(Bank.BankFileName)) {
        int r = LoadBank(Bank.BankFileName);
        if (r != 0) PutText(4, 3, Say(Msg::CannotOpenBank), 1);
        return r;
    }
    char title[kBankTitleSize];
    MakeBankTitle(title, 0, Bank.BankFileName);
    ShowBankTitle(title);
    return 0;
}

}  // namespace

// '1'-'9' choose slots 0-8, 'a'-'w' and 'A'-'W' slots 9-31.
int KeyToSlot(uint16_t e) {
    if (e >= '1' && e <= '9') return e - '1';
    if (e >= 'a' && e <= 'w') return e - 'a' + 9;
    if (e >= 'A' && e <= 'W') return e - 'A' + 9;
    if (e == KeySpace) return Bank.currentEffect;
    if (e == KeyLeft) {
        int slot = Bank.currentEffect - 1;
        if (slot < 0) slot = Bank.effectCount - 1;
        // An empty bank has no effect to wrap to: stay on slot 0.
        return slot < 0 ? 0 : slot;
    }
    if (e == KeyRight) {
        int slot = Bank.currentEffect + 1;
        return slot < Bank.effectCount ? slot : 0;
    }
    return kNoSlot;
}

int HitEffectBox() {
    int16_t x, y;
    GetPointerPos(&x, &y);
    for (int i = 0; i < kSlots; ++i)
        if (HitsRect(EffectBoxTable[i], x, y)) return i;
    return kNoSlot;
}

int MainLoop() {
    Bank.effectCount = 0;
    MarkBankSaved();  // a new bank until a file is loaded
    if (LoadNamedBank() != 0) {
        // The messages of a failed load stay until a key is pressed, as
        // those of a failed start-up do.
        WaitForKey();
        return 0;
    }
    StartHistory();
    SelectEffect(0);
    ShowEffect(0);
    ShowComment(1);
    uint16_t e = 0;
    for (;;) {
        // What the last pass's event changed becomes a step of the history.
        if (e) NoteChanges();
        e = PollMainEvent();
        if (e == EvLeave) return 0;
        if (e == 0 && TakeOpenRequest()) continue;
        if (e == KeyEsc) {
            if (int a = ConfirmQuit()) return a;
            e = 0;
        }
        int16_t x, y;
        GetPointerPos(&x, &y);
        UpdateReadout(x, y);
        if (HistoryKey(e)) continue;
        int slot = KeyToSlot(e);
        if (slot >= kNoSlot && IsMouseEvent(e) && (e & EvLeftPress)) {
            if (GraphClick(x, y)) {
                DrainEvents();
                continue;
            }
            int r = ClickStrideRow();
            if (r <= 0) r = ClickPhaseRow();
            if (r <= 0) r = ClickModeGroup();
            if (r <= 0) r = ClickEditGroup();
            if (r <= 0) {
                r = ClickFileGroup();
                if (r == kQuitConfirmed) return r;
            }
            if (r <= 0) {
                // A click on nothing plays the current effect again.
                slot = HitEffectBox();
                if (slot >= kNoSlot) PlayEffect(Bank.editBuffer);
            }
        } else if (slot >= kNoSlot && IsMouseEvent(e) && (e & EvRightPress)) {
            ShowVersionWindow();
        } else if (int kind = GeneratedKindOfKey(e); kind >= 0) {
            GenerateIntoCurrent(kind);
            DrainEvents();
        }
        if (slot >= kNoSlot) continue;
        // The effect sounds first, then the screen shows it.
        const bool other = slot != Bank.currentEffect;
        if (other) SelectEffect(slot);
        PlayEffect(Bank.editBuffer);
        if (other) {
            ShowEffect(slot);
            ShowComment(slot + 1);
        }
        DrainEvents();
    }
}
