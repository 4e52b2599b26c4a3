// The bank's history: steps found by comparing the slots with their shadow,
// taken back and put back exactly, the oldest dropped when the store is full,
// and steps that follow the effects a save moves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bank/effect_bank.h"
#include "bank/history.h"
#include "core/history_keys.h"
#include "core/main_loop.h"
#include "core/pointer.h"
#include "core/program_state.h"
#include "editor/copy_dialog.h"
#include "editor/delete_reverse.h"
#include "editor/number_input.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"

namespace {

using Values = std::vector<uint16_t>;
using Slots = std::vector<Values>;

struct HistoryTest : ::testing::Test {
    void SetUp() override {
        std::memset(&Bank, 0, sizeof Bank);
        Bank.CommentBuffer = store_;
    }
    void TearDown() override {
        Bank.CommentBuffer = nullptr;
        std::memset(&Bank, 0, sizeof Bank);
        ClearHistory();
    }

    // Slot s holds these values and its 0; the words after it are `rest`, so
    // that leftovers behind the ending 0 take part.
    static void Set(int s, const Values& values, uint16_t rest = 0) {
        for (int w = 0; w < kEffectWords; ++w) Bank.slots[s][w] = rest;
        for (size_t i = 0; i < values.size(); ++i) Bank.slots[s][i] = values[i];
        Bank.slots[s][values.size()] = 0;
    }
    static Values ValuesOf(const uint16_t* effect) {
        Values v;
        for (int w = 0; w < kEffectWords && effect[w]; ++w) v.push_back(effect[w]);
        return v;
    }
    static Slots All() {
        Slots all;
        for (int s = 0; s < kSlots; ++s) all.push_back(ValuesOf(Bank.slots[s]));
        return all;
    }
    // An edit as the editor makes it: the current effect's buffers follow
    // the slot it changed.
    static void Edit(const std::function<void()>& change) {
        change();
        std::memcpy(Bank.editBuffer, Bank.slots[Bank.currentEffect], sizeof(Effect));
    }

    char store_[kCommentStoreSize] = {};
};

// Five changes of the editor's kinds on three effects, each noted as one
// step: taking them back one by one gives each earlier bank exactly and
// makes the changed effect current, with the undo buffer holding it as it
// was; putting them back gives each later bank again.
TEST_F(HistoryTest, TakingBackAndPuttingBackWalksTheStepsExactly) {
    Set(0, {1000, 1100, 1200, 1300}, 0x7777);
    Set(1, {500, 600});
    Set(4, {}, 0x1234);
    ClearHistory();
    struct Change { const char* name; std::function<void()> edit; int slot; };
    const Change changes[] = {
        {"a stroke's values on effect 1",
         [] {
             SelectEffect(0);
             SaveUndo();
             Bank.editBuffer[1] = 2000;
             Bank.editBuffer[4] = 2100;
             Bank.editBuffer[5] = 0;
             CommitEdit();
         },
         0},
        {"a copy of effect 1 into effect 2", [] { CopyRange(1, 1, 3, 2, 3); }, 1},
        {"a delete on effect 1", [] { DeleteRange(1, 2, 3); }, 0},
        {"the number input's repetition into empty effect 5",
         [] {
             SelectEffect(4);
             SaveUndo();
             Bank.editBuffer[0] = 40;
             RepeatValue(4, 1, 0, 4);
         },
         4},
        {"the undo button on effect 5", [] { SwapUndo(); }, 4},
        {"a reverse of effect 2", [] { ReverseRange(2, 1, 4); }, 1},
    };
    std::vector<Slots> banks = {All()};
    for (const Change& c : changes) {
        Edit(c.edit);
        EXPECT_TRUE(NoteBankChange()) << c.name;
        EXPECT_FALSE(NoteBankChange()) << c.name << ": noted twice";
        banks.push_back(All());
    }
    const int n = int(std::size(changes));
    ASSERT_EQ(HistoryStepsBack(), n);
    for (int k = n - 1; k >= 0; --k) {
        SCOPED_TRACE(changes[k].name);
        const Values before = ValuesOf(Bank.slots[changes[k].slot]);
        EXPECT_EQ(TakeBackStep(), changes[k].slot);
        EXPECT_EQ(All(), banks[size_t(k)]);
        EXPECT_EQ(Bank.currentEffect, changes[k].slot);
        EXPECT_EQ(ValuesOf(Bank.editBuffer), ValuesOf(Bank.slots[changes[k].slot]));
        EXPECT_EQ(ValuesOf(Bank.undoBuffer), before);
        EXPECT_FALSE(NoteBankChange()) << "a step taken back is no new change";
    }
    EXPECT_EQ(TakeBackStep(), -1);
    EXPECT_EQ(HistoryStepsForward(), n);
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(changes[k].name);
        EXPECT_EQ(PutBackStep(), changes[k].slot);
        EXPECT_EQ(All(), banks[size_t(k) + 1]);
        EXPECT_EQ(Bank.currentEffect, changes[k].slot);
        EXPECT_FALSE(NoteBankChange());
    }
    EXPECT_EQ(PutBackStep(), -1);
    EXPECT_EQ(HistoryStepsBack(), n);
}

// A change after some steps were taken back drops those steps; a change
// that leaves every value as it was, or touches only words behind an
// ending 0, is no step.
TEST_F(HistoryTest, ANewChangeDropsTheStepsTakenBackAndNoChangeIsNoStep) {
    Set(0, {1000, 1000});
    ClearHistory();
    for (uint16_t v : {2000, 3000, 4000}) {
        Bank.slots[0][1] = v;
        ASSERT_TRUE(NoteBankChange());
    }
    ASSERT_EQ(TakeBackStep(), 0);
    ASSERT_EQ(TakeBackStep(), 0);
    EXPECT_EQ(HistoryStepsForward(), 2);
    Bank.slots[0][0] = 500;
    EXPECT_TRUE(NoteBankChange());
    EXPECT_EQ(HistoryStepsBack(), 2);
    EXPECT_EQ(HistoryStepsForward(), 0);
    EXPECT_EQ(PutBackStep(), -1);
    EXPECT_EQ(ValuesOf(Bank.slots[0]), (Values{500, 2000}));

    Bank.slots[0][5] = 999;  // behind the ending 0
    Bank.slots[0][0] = 500;
    EXPECT_FALSE(NoteBankChange());
    EXPECT_EQ(HistoryStepsBack(), 2);
    ASSERT_EQ(TakeBackStep(), 0);
    ASSERT_EQ(TakeBackStep(), 0);
    EXPECT_EQ(ValuesOf(Bank.slots[0]), (Values{1000, 1000}));
    EXPECT_EQ(Bank.slots[0][5], 0) << "the words behind the ending 0 as the step left them";
}

// One change to several slots (none of the editor's, but the compare finds
// it) is one step, taken back and put back whole; the lowest slot becomes
// current.
TEST_F(HistoryTest, AChangeOfSeveralSlotsIsOneStep) {
    Set(2, {700});
    Set(9, {800, 900});
    ClearHistory();
    const Slots loaded = All();
    Set(2, {});
    Set(9, {850, 900, 950});
    Set(31, {100});
    const Slots changed = All();
    ASSERT_TRUE(NoteBankChange());
    EXPECT_EQ(HistoryStepsBack(), 1);
    EXPECT_EQ(TakeBackStep(), 2);
    EXPECT_EQ(All(), loaded);
    EXPECT_EQ(PutBackStep(), 2);
    EXPECT_EQ(All(), changed);
}

// A save moves the effects down over the empty slots: the steps follow
// their effects, so taking them back changes the slots where those effects
// now are.
TEST_F(HistoryTest, StepsFollowTheEffectsASaveMoves) {
    Set(1, {1000}, 0x5555);
    Set(3, {2000});
    ClearHistory();
    Set(3, {2000, 2100});
    ASSERT_TRUE(NoteBankChange());
    Set(1, {1000, 1100, 1200});
    ASSERT_TRUE(NoteBankChange());
    Set(6, {3000});
    ASSERT_TRUE(NoteBankChange());
    Set(6, {});
    ASSERT_TRUE(NoteBankChange());

    HistoryFollowCompaction();
    CompactEffects(2);
    ASSERT_EQ(ValuesOf(Bank.slots[0]), (Values{1000, 1100, 1200}));
    ASSERT_EQ(ValuesOf(Bank.slots[1]), (Values{2000, 2100}));
    EXPECT_FALSE(NoteBankChange()) << "moving the effects is no change";

    // Slot 6 was empty when the effects moved: the empty slots follow the
    // two effects in their order (0, 2, 4, 5, 6, ... to 2, 3, 4, 5, 6, ...).
    EXPECT_EQ(TakeBackStep(), 6);
    EXPECT_EQ(ValuesOf(Bank.slots[6]), (Values{3000}));
    EXPECT_EQ(TakeBackStep(), 6);
    EXPECT_EQ(TakeBackStep(), 0);
    EXPECT_EQ(ValuesOf(Bank.slots[0]), (Values{1000}));
    EXPECT_EQ(TakeBackStep(), 1);
    EXPECT_EQ(ValuesOf(Bank.slots[1]), (Values{2000}));
    Slots want(kSlots);
    want[0] = {1000};
    want[1] = {2000};
    EXPECT_EQ(All(), want);
}

// The store at its limit: full-effect steps keep at least 256 of them, the
// oldest going first; short strokes keep many more. The history takes no
// byte of the memory pool, even on the smallest pool the tests run.
TEST_F(HistoryTest, TheStoreAtItsLimitKeepsTheNewestStepsAndTakesNothingFromThePool) {
    PoolReset(60000);
    const uint16_t freeBefore = MemLargestFree();
    struct Case { const char* name; int values; int steps; };
    const Case cases[] = {
        {"whole effects of 255 values", 255, 300},
        {"strokes over 10 positions", 10, 5000},
        {"single values", 1, 14000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(Bank.slots, 0, sizeof Bank.slots);
        for (int i = 0; i < 255; ++i) Bank.slots[0][i] = 1000;
        ClearHistory();
        auto stepValue = [](int k) { return uint16_t(2000 + k % 20000); };
        for (int k = 0; k < c.steps; ++k) {
            for (int i = 0; i < c.values; ++i) Bank.slots[0][i] = stepValue(k);
            ASSERT_TRUE(NoteBankChange());
        }
        const int kept = HistoryStepsBack();
        const int bytesPerStep = 2 * (c.values + kHistoryRecordOverhead);
        EXPECT_GE(kept, 256);
        EXPECT_EQ(kept, std::min(c.steps, kHistoryWords * 2 / bytesPerStep));
        EXPECT_LE(HistoryWordsUsed(), kHistoryWords);
        std::printf("[ figure   ] %s: %d bytes a step, %d steps kept in %d bytes\n", c.name, bytesPerStep, kept,
                    int(kHistoryWords * 2));
        // All kept steps back: the bank as the oldest kept step found it.
        for (int k = 0; k < kept; ++k) ASSERT_EQ(TakeBackStep(), 0);
        EXPECT_EQ(TakeBackStep(), -1);
        const uint16_t want = c.steps > kept ? stepValue(c.steps - kept - 1) : 1000;
        EXPECT_EQ(Bank.slots[0][0], want);
        EXPECT_EQ(Bank.slots[0][c.values - 1], want);
    }
    EXPECT_EQ(MemLargestFree(), freeBefore);
    PoolReset(kDefaultPoolBytes);
}

// After a clear (a load, a new bank) nothing is taken back or put back.
TEST_F(HistoryTest, AClearedHistoryHoldsNoStep) {
    Set(0, {1000});
    ClearHistory();
    Set(0, {1500});
    ASSERT_TRUE(NoteBankChange());
    ASSERT_EQ(TakeBackStep(), 0);
    Set(5, {100});
    ClearHistory();
    EXPECT_EQ(HistoryStepsBack(), 0);
    EXPECT_EQ(HistoryStepsForward(), 0);
    EXPECT_EQ(TakeBackStep(), -1);
    EXPECT_EQ(PutBackStep(), -1);
    EXPECT_FALSE(NoteBankChange());
    EXPECT_EQ(ValuesOf(Bank.slots[5]), (Values{100}));
}

// The history's keys as the kit gives them, with the editing keys' table as
// start-up leaves it: CTRL with Z, Y and SHIFT+Z; none of them chose an
// effect before. Ctrl+HOME/CLR gives Ctrl+Y's code (0x19 is HOME/CLR).
TEST(HistoryKeysTest, TheKeysCarryCtrlAndChooseNoEffect) {
    gMachine.reset();
    ResetInputServices();
    ResetProgramState();
    InstallKeyCodes();
    for (int i = 0; i < kEditKeys; ++i) EditKeyTable[EditRowCtrl][i] = EditKeyTable[EditRowPlain][i];
    constexpr uint8_t kShift = 0x01, kCtrl = 0x10;
    struct Case { const char* name; uint8_t scan, ch, mods; uint16_t code; bool history; };
    const Case cases[] = {
        {"Ctrl+Z", Scan::Char, 'z', kCtrl, KeyTakeBack, true},
        {"Ctrl+Z under CAPS", Scan::Char, 'Z', kCtrl, KeyTakeBack, true},
        {"Ctrl+Y", Scan::Char, 'y', kCtrl, KeyPutBack, true},
        {"Ctrl+Shift+Z", Scan::Char, 'Z', kShift | kCtrl, KeyPutBackShifted, true},
        {"Ctrl+HOME/CLR", Scan::HomeClr, 0, kCtrl, KeyPutBack, true},
        {"Z", Scan::Char, 'z', 0, 'z', false},
        {"HOME/CLR", Scan::HomeClr, 0, 0, 0x19, false},
        {"Ctrl+Shift+Y", Scan::Char, 'Y', kShift | kCtrl, 0x2219, false},
    };
    PollEvent();  // the first poll places the pointer
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gMachine.keyboard.push({c.scan, c.ch, c.mods});
        const uint16_t e = PollEvent();
        EXPECT_EQ(e, c.code);
        EXPECT_EQ(e == KeyTakeBack || e == KeyPutBack || e == KeyPutBackShifted, c.history);
        if (c.history) {
            EXPECT_EQ(KeyToSlot(e), 32);
        }
    }
    RestoreKeyCodes();
    ResetProgramState();
}

}  // namespace
