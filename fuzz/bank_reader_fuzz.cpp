// The bank reader through the file services: each input is a bank file,
// loaded with LoadBankFile. A load leaves the bank's invariants whole and
// the bank that a second reader, written from the format's rules alone,
// reads from the same bytes; a failed load leaves the bank as it was; a
// loaded bank, saved and loaded again, comes back as the save left it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "bank/bank_file.h"
#include "bank/effect_bank.h"
#include "bank/load_save.h"
#include "fuzz/bank_model.h"
#include "fuzz/fuzz_check.h"
#include "kit.h"

namespace {

char Comments[kCommentStoreSize];
EffectBank Before, Saved;
char BeforeComments[kCommentStoreSize], SavedComments[kCommentStoreSize];

void Keep(EffectBank& copy, char* comments) {
    std::memcpy(&copy, &Bank, sizeof copy);
    std::memcpy(comments, Bank.CommentBuffer, kCommentStoreSize);
}

// The parts of the bank that a file holds, and the edit state, equal.
void ExpectSame(const EffectBank& kept, const char* comments, const char* what) {
    if (std::memcmp(kept.slots, Bank.slots, sizeof Bank.slots) != 0) fuzz::Broken(what, 1);
    if (kept.effectCount != Bank.effectCount) fuzz::Broken(what, 2);
    if (std::memcmp(kept.commentCount, Bank.commentCount, sizeof Bank.commentCount) != 0) fuzz::Broken(what, 3);
    for (int b = 0; b < kCommentBlocks; ++b)
        for (int i = 0; i < kept.commentCount[b]; ++i)
            if (std::strcmp(CommentLine(const_cast<char*>(comments), b, i), CommentLine(b, i)) != 0) fuzz::Broken(what, 4);
}

// The slots up to each ending 0: a save moves effects, not the words behind them.
void ExpectSameValues(const EffectBank& kept, const char* what) {
    for (int s = 0; s < kSlots; ++s)
        for (int w = 0; w < kEffectWords; ++w) {
            if (kept.slots[s][w] != Bank.slots[s][w]) fuzz::Broken(what, s);
            if (Bank.slots[s][w] == 0) break;
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string in = fuzz::ScratchDir() + "/IN.JUB", out = fuzz::ScratchDir() + "/OUT.JUB",
                             outBackup = fuzz::ScratchDir() + "/OUT.BAK";
    // A bank with something in it, so that a failed load shows when it
    // changes the bank.
    std::memset(&Bank, 0, sizeof Bank);
    Bank.CommentBuffer = Comments;
    std::memset(Comments, 0, sizeof Comments);
    Bank.slots[3][0] = 1234;
    Bank.commentCount[4] = 1;
    std::strcpy(CommentLine(4, 0), ";kept");
    std::strcpy(Bank.BankFileName, out.c_str());
    Keep(Before, BeforeComments);

    fuzz::WriteWhole(in, data, size);
    int result = LoadBankFile(in.c_str());
    fuzz::CheckBank(Bank);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fuzz::ModelBank model = fuzz::ModelReader(bytes).Read();
    if (result != 0) {
        if (result != 4) fuzz::Broken("a load result other than 0 and 4", result);
        if (!model.tooManyEffects) fuzz::Broken("a failed load of a file that the rules read", 0);
        ExpectSame(Before, BeforeComments, "a failed load changed the bank");
        return 0;
    }
    if (model.tooManyEffects) fuzz::Broken("a file of more effects than slots loaded", 0);
    if (model.effectCount != Bank.effectCount) fuzz::Broken("another effect count than the rules give", Bank.effectCount);
    for (int s = 0; s < kSlots; ++s) {
        const std::vector<uint16_t>& values = model.slots[s];
        for (size_t w = 0; w < values.size(); ++w)
            if (Bank.slots[s][w] != values[w]) fuzz::Broken("another value than the rules give", s);
        if (Bank.slots[s][values.size()] != 0) fuzz::Broken("an effect longer than the rules give", s);
    }
    for (int b = 0; b < kCommentBlocks; ++b) {
        if (Bank.commentCount[b] != int(model.comments[b].size())) fuzz::Broken("another comment count than the rules give", b);
        for (int i = 0; i < Bank.commentCount[b]; ++i)
            if (model.comments[b][size_t(i)] != CommentLine(b, i)) fuzz::Broken("another comment line than the rules give", b);
    }
    if (std::memcmp(Bank.editBuffer, Bank.slots[0], sizeof(Effect)) != 0 ||
        std::memcmp(Bank.undoBuffer, Bank.slots[0], sizeof(Effect)) != 0 || Bank.currentEffect != 0)
        fuzz::Broken("effect 1 is not current after a load", 0);

    unlink(out.c_str());
    unlink(outBackup.c_str());
    if (int r = SaveBankFile(out.c_str())) fuzz::Broken("the save failed", r);
    fuzz::CheckBank(Bank);
    Keep(Saved, SavedComments);
    if (int r = LoadBankFile(out.c_str())) fuzz::Broken("the saved bank does not load", r);
    fuzz::CheckBank(Bank);
    ExpectSameValues(Saved, "the saved bank loads with other values");
    if (Saved.effectCount != Bank.effectCount) fuzz::Broken("the saved bank loads with another count", Bank.effectCount);
    if (std::memcmp(Saved.commentCount, Bank.commentCount, sizeof Bank.commentCount) != 0)
        fuzz::Broken("the saved bank loads with other comment counts", 0);
    for (int b = 0; b < kCommentBlocks; ++b)
        for (int i = 0; i < Saved.commentCount[b]; ++i)
            if (std::strcmp(CommentLine(SavedComments, b, i), CommentLine(b, i)) != 0)
                fuzz::Broken("the saved bank loads with other comment lines", b);
    return 0;
}
