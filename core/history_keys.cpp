// The history's keys on the main screen, and the sound that follows a change
// under -p.
#include "core/history_keys.h"

#include "bank/effect_bank.h"
#include "bank/history.h"
#include "core/startup.h"
#include "editor/comment_panel.h"
#include "editor/graph.h"
#include "sound/bgm.h"

namespace {

// The play count at the last look. NoteChanges compares it with the current count to tell whether
// a change has already sounded, so under -p one change is not played twice.
uint32_t PlaysSeen = 0;

}  // namespace

void StartHistory() {
    ClearHistory();
    PlaysSeen = PlayEffectCount();
}

bool HistoryKey(uint16_t e) {
    const int was = Bank.currentEffect;
    int s;
    if (e == KeyTakeBack) s = TakeBackStep();
    else if (e == KeyPutBack || e == KeyPutBackShifted) s = PutBackStep();
    else return false;
    if (s < 0) return true;
    if (CommandLine.PlayOption) PlayEffect(Bank.editBuffer);
    ShowEffect(s);
    if (s != was) ShowComment(s + 1);
    PlaysSeen = PlayEffectCount();
    return true;
}

void NoteChanges() {
    // NoteBankChange stands first so that the step is recorded without -p as well.
    if (NoteBankChange() && CommandLine.PlayOption && PlayEffectCount() == PlaysSeen) PlayEffect(Bank.editBuffer);
    PlaysSeen = PlayEffectCount();
}
