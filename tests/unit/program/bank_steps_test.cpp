// The steps by which the editor changes the bank: select, save undo, commit,
// swap with the undo buffer, and the compaction after a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bank/effect_bank.h"

namespace {

using Values = std::vector<uint16_t>;
using Words = std::vector<uint16_t>;

struct BankStepsTest : ::testing::Test {
    void SetUp() override {
        // The pointer is set after the clearing, which would otherwise wipe it. Zeroed slots are
        // empty effects, so a test fills only those it needs.
        std::memset(&Bank, 0, sizeof Bank);
        Bank.CommentBuffer = store_;
    }
    // The store belongs to the fixture and goes away with it, while Bank is global and would keep
    // a dangling pointer.
    void TearDown() override { Bank.CommentBuffer = nullptr; }

    // An effect of these values and its 0, the words after it marked with
    // `rest` so that a copy of all 256 words shows.
    static void Fill(uint16_t* effect, const Values& values, uint16_t rest) {
        // At most 255 values fit, since the 0 goes to the index after the last one. The marker
        // must not be 0 where a test is to notice words copied from behind the end.
        for (int w = 0; w < kEffectWords; ++w) effect[w] = rest;
        for (size_t i = 0; i < values.size(); ++i) effect[i] = values[i];
        effect[values.size()] = 0;
    }
    static Words All(const uint16_t* effect) { return Words(effect, effect + kEffectWords); }
    static Values ValuesOf(const uint16_t* effect) {
        Values v;
        // The bound on w matters for an effect without a 0: it then gives all 256 words instead of
        // running into the memory behind.
        for (int w = 0; w < kEffectWords && effect[w]; ++w) v.push_back(effect[w]);
        return v;
    }
    // Everything of the bank but the three effects a step may change.
    static std::string Rest(int slot) {
        // The blanking is done on a copy, so Bank itself stays as it was. Of the comments only the
        // counts and the pointer are compared, not the text in the store.
        EffectBank b = Bank;
        std::memset(b.slots[slot], 0, sizeof(Effect));
        std::memset(b.editBuffer, 0, sizeof(Effect));
        std::memset(b.undoBuffer, 0, sizeof(Effect));
        return std::string(reinterpret_cast<const char*>(&b), sizeof b);
    }

    char store_[kCommentStoreSize] = {};
};

TEST_F(BankStepsTest, SelectCopiesTheSlotIntoBothBuffers) {
    // Each effect has its own marker, so a copy that stops at the 0 would leave 0x2222 or 0x3333
    // in the buffers and fail the comparison of all words.
    Fill(Bank.slots[7], {100, 200}, 0x1111);
    Fill(Bank.editBuffer, {5, 6, 7}, 0x2222);
    Fill(Bank.undoBuffer, {8}, 0x3333);
    SelectEffect(7);
    EXPECT_EQ(Bank.currentEffect, 7);
    EXPECT_EQ(All(Bank.editBuffer), All(Bank.slots[7]));
    EXPECT_EQ(All(Bank.undoBuffer), All(Bank.slots[7]));
}

TEST_F(BankStepsTest, SaveUndoAndCommitEachCopyOneWay) {
    Fill(Bank.slots[3], {100}, 0x1111);
    Fill(Bank.slots[4], {400}, 0x4444);
    SelectEffect(3);
    Fill(Bank.editBuffer, {100, 150}, 0x2222);
    // Taken after the selection, so the current effect is part of what SaveUndo and CommitEdit
    // must leave alone, as is slot 4 next to the edited one.
    std::string rest = Rest(3);

    SaveUndo();
    EXPECT_EQ(All(Bank.undoBuffer), All(Bank.editBuffer));
    EXPECT_EQ(ValuesOf(Bank.slots[3]), Values{100}) << "the slot waits for the commit";

    // The edit moves on after SaveUndo, so slot, edit buffer and undo buffer hold three different
    // states. The commit must then take the newest one and leave 100, 150 in the undo buffer.
    Fill(Bank.editBuffer, {100, 150, 175}, 0x5555);
    CommitEdit();
    EXPECT_EQ(All(Bank.slots[3]), All(Bank.editBuffer));
    EXPECT_EQ(ValuesOf(Bank.undoBuffer), (Values{100, 150})) << "undo keeps the state before the change";
    EXPECT_EQ(Rest(3), rest);
    EXPECT_EQ(ValuesOf(Bank.slots[4]), Values{400});
}

TEST_F(BankStepsTest, UndoTwiceLeavesEverythingAsBefore) {
    Fill(Bank.slots[2], {100, 200, 300}, 0x1111);
    SelectEffect(2);
    SaveUndo();
    Fill(Bank.editBuffer, {900}, 0x2222);
    CommitEdit();
    // After the commit the slot and the edit buffer both hold 900, and the undo buffer still has
    // 100, 200, 300. With those two equal, each swap just exchanges the states, and the second
    // brings the first back.
    const Words edited = All(Bank.editBuffer), before = All(Bank.undoBuffer);
    std::string rest = Rest(2);

    SwapUndo();
    EXPECT_EQ(All(Bank.slots[2]), before);
    EXPECT_EQ(All(Bank.editBuffer), before);
    EXPECT_EQ(All(Bank.undoBuffer), edited);
    SwapUndo();
    EXPECT_EQ(All(Bank.slots[2]), edited);
    EXPECT_EQ(All(Bank.editBuffer), edited);
    EXPECT_EQ(All(Bank.undoBuffer), before);
    EXPECT_EQ(Rest(2), rest);
}

TEST_F(BankStepsTest, UndoWordByWordWhenTheSlotAndTheEditDiffer) {
    // slot <- undo, undo <- edit, edit <- slot, word by word: the slot's own
    // words are gone, whatever it held.
    Bank.currentEffect = 1;
    Fill(Bank.slots[1], {1, 2, 3}, 0x1111);
    Fill(Bank.editBuffer, {4, 5}, 0x2222);
    Fill(Bank.undoBuffer, {6}, 0x3333);
    Words undo = All(Bank.undoBuffer), edit = All(Bank.editBuffer);
    // For word 0 the slot has 1, the edit 4 and the undo 6. The slot becomes 6, the undo 4, and
    // the edit takes the slot's new 6, so the 1 is lost.
    SwapUndo();
    EXPECT_EQ(All(Bank.slots[1]), undo);
    EXPECT_EQ(All(Bank.editBuffer), undo);
    EXPECT_EQ(All(Bank.undoBuffer), edit);
}

TEST_F(BankStepsTest, CompactionMovesValuesAndTheirZeroOnly) {
    struct Case {
        const char* name;
        std::vector<Values> slots;  // slots 0 on, the rest empty
        // The number of effects to gather at the front. With n = 1, the 10 in slot 1 moves to slot
        // 0 and the 20 in slot 3 stays where it is. An effect already in its place must not be
        // emptied as if it had moved.
        int n;
        std::vector<Values> after;
    };
    const Case cases[] = {
        {"gaps close in order", {{10}, {}, {20, 21}, {}, {30}}, 3, {{10}, {20, 21}, {30}, {}, {}}},
        {"already in place", {{10}, {20}, {30}}, 3, {{10}, {20}, {30}}},
        {"the first slots empty", {{}, {}, {10, 11, 12}}, 1, {{10, 11, 12}, {}, {}}},
        {"n stops the moving", {{}, {10}, {}, {20}}, 1, {{10}, {}, {}, {20}}},
        {"n beyond the effects found", {{}, {10}}, 3, {{10}, {}}},
        {"nothing to move", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(&Bank, 0, sizeof Bank);
        Bank.CommentBuffer = store_;
        // The marker differs from slot to slot, so words carried along from behind the 0 of
        // another slot can be told apart from the slot's own.
        for (int s = 0; s < kSlots; ++s)
            Fill(Bank.slots[s], s < int(c.slots.size()) ? c.slots[size_t(s)] : Values{}, uint16_t(0x7000 + s));
        std::strcpy(CommentLine(1, 0), ";kept");
        Bank.commentCount[1] = 1;
        Bank.currentEffect = 2;
        Fill(Bank.editBuffer, {77}, 0x2222);
        Fill(Bank.undoBuffer, {88}, 0x3333);
        Bank.effectCount = 9;
        // The copy shares the comment store with Bank, so it cannot show a change to the text;
        // that is checked through CommentLine below.
        EffectBank before = Bank;

        CompactEffects(c.n);
        for (int s = 0; s < kSlots; ++s)
            EXPECT_EQ(ValuesOf(Bank.slots[s]), s < int(c.after.size()) ? c.after[size_t(s)] : Values{}) << "slot " << s;
        // A slot that took an effect keeps its own words after the copied 0;
        // the emptied slot keeps its words after its 0.
        for (int s = 0; s < kSlots; ++s) {
            size_t used = ValuesOf(Bank.slots[s]).size(), had = ValuesOf(before.slots[s]).size();
            // Words up to the longer of the old and new lengths may have been written, so the
            // comparison starts behind them. When three values move into the empty slot 0, words 0
            // to 3 change and the check begins at word 4.
            for (size_t w = std::max(used, had) + 1; w < size_t(kEffectWords); ++w)
                EXPECT_EQ(Bank.slots[s][w], before.slots[s][w]) << "slot " << s << " word " << w;
        }
        // Only effects move here; the comment lines stay in their blocks, and matching them to the
        // new slots is not part of this step.
        EXPECT_EQ(std::memcmp(Bank.commentCount, before.commentCount, sizeof Bank.commentCount), 0);
        EXPECT_STREQ(CommentLine(1, 0), ";kept");
        EXPECT_EQ(Bank.currentEffect, 2);
        EXPECT_EQ(Bank.effectCount, 9) << "the writer sets the count, not this step";
        EXPECT_EQ(All(Bank.editBuffer), All(before.editBuffer));
        EXPECT_EQ(All(Bank.undoBuffer), All(before.undoBuffer));
    }
}

TEST_F(BankStepsTest, TheLongestEffectMovesWhole) {
    Values longest(255);
    // The values run from 1000 to 1254 and none is 0, so ValuesOf can stop only at the ending
    // word, index 255.
    for (int i = 0; i < 255; ++i) longest[size_t(i)] = uint16_t(1000 + i);
    Fill(Bank.slots[5], longest, 0);
    CompactEffects(1);
    EXPECT_EQ(ValuesOf(Bank.slots[0]), longest);
    EXPECT_EQ(Bank.slots[0][255], 0);
    EXPECT_EQ(ValuesOf(Bank.slots[5]), Values{});
}

}  // namespace

namespace {

// Unsaved changes are the slots' values against the file's, so a change
// taken back is no change, and the words behind an effect's 0 do not count.
TEST_F(BankStepsTest, UnsavedFollowsTheValuesAgainstTheFile) {
    Fill(Bank.slots[2], {100, 200}, 0x1111);
    MarkBankSaved();
    EXPECT_FALSE(BankUnsaved());
    SelectEffect(2);
    Bank.editBuffer[1] = 300;
    EXPECT_FALSE(BankUnsaved()) << "the edit buffer alone is no change to the bank";
    CommitEdit();
    EXPECT_TRUE(BankUnsaved());
    // SelectEffect put 100, 200 into the undo buffer and nothing has changed it since, so the swap
    // gives the slot the saved values again.
    SwapUndo();
    EXPECT_FALSE(BankUnsaved()) << "the change taken back";
    // The effect ends at index 2, so index 5 lies behind its 0.
    Bank.slots[2][5] = 0x2222;
    EXPECT_FALSE(BankUnsaved()) << "a word behind the ending 0";
    // One word is enough for an effect, because SetUp left a 0 behind it.
    Bank.slots[31][0] = 40;
    EXPECT_TRUE(BankUnsaved()) << "an effect where there was none";
    MarkBankSaved();
    EXPECT_FALSE(BankUnsaved());
    // Clearing the bank does not move the saved state along: the file still has the effects of
    // slots 2 and 31, so the empty bank counts as changed.
    ClearEffects();
    EXPECT_TRUE(BankUnsaved());
}

}  // namespace
