// jubetool gen KIND BANK N [--seed S]: a generated effect of a kind in
// effect N of BANK, made by the editor's own rules (the keys f·1-f·7) from
// the seed, and saved as the editor saves: a new bank when BANK is not
// there, else over it with the old file kept as its backup. Without --seed
// the seed is the editor's, the low 16 bits of the calendar time. A wrong
// word or a bank that cannot be read: a message, and nothing is written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bank/effect_bank.h"
#include "bank/load_save.h"
#include "editor/generate.h"
#include "jubetool.h"
#include "kit.h"

namespace {

// Other names the kinds go by.
struct Alias {
    const char* name;
    const char* kind;
};
const Alias kAliases[] = {{"coin", "pickup"}, {"power-up", "powerup"}};

int KindOf(const std::string& word) {
    for (const Alias& a : kAliases)
        if (word == a.name) return GeneratedKindOf(a.kind);
    return GeneratedKindOf(word.c_str());
}

std::string KindList() {
    std::string list;
    for (int k = 0; k < kGeneratedKinds; ++k) {
        list += (k ? ", " : "") + std::string(GeneratedKindName(k));
        for (const Alias& a : kAliases)
            if (!std::strcmp(a.kind, GeneratedKindName(k))) list += std::string(" (") + a.name + ")";
    }
    return list;
}

// A seed of 0 to 4294967295 in decimal.
bool SeedOf(const std::string& word, uint32_t& seed) {
    if (word.empty() || word.size() > 10) return false;
    uint64_t n = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + uint64_t(c - '0');
    }
    seed = uint32_t(n);
    return n <= 0xFFFFFFFFu;
}

}  // namespace

int GenCommand(int argc, char** argv) {
    std::vector<std::string> plain;
    std::string seedWord;
    bool seedGiven = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) seedWord = argv[++i], seedGiven = true;
        else if (a.rfind("--seed=", 0) == 0) seedWord = a.substr(7), seedGiven = true;
        else if (a.rfind("--", 0) == 0) return Usage();
        else plain.push_back(a);
    }
    if (plain.size() != 3) return Usage();
    std::string name;
    if (!EditorName(plain[1].c_str(), name)) return kUsageError;
    const int kind = KindOf(plain[0]);
    if (kind < 0) {
        Tell(name, "'" + plain[0] + "' is no kind of effect; the kinds are " + KindList());
        return kUsageError;
    }
    const int n = EffectNumber(plain[2].c_str());
    if (!n) {
        Tell(name, "the effect number is 1 to 32, not '" + plain[2] + "'");
        return kUsageError;
    }
    uint32_t seed = uint32_t(CalendarTime()) & 0xFFFFu;
    if (seedGiven && !SeedOf(seedWord, seed)) {
        Tell(name, "--seed takes a number of 0 to 4294967295, not '" + seedWord + "'");
        return kUsageError;
    }

    // A bank that is there is loaded, or nothing is written; else a new one.
    if (int status = FilePresent(name.c_str()) ? LoadToolBank(name) : NewToolBank(name)) return status;
    // The editor's change: the effect chosen, made anew, copied back.
    SelectEffect(n - 1);
    SaveUndo();
    RandomSeed = seed;
    const int values = GenerateEffect(kind, Bank.editBuffer);
    CommitEdit();
    char note[kSaveNoteSize];
    if (int result = SaveBankFile(name.c_str(), note)) return SaveFailed(result, name, note);
    TellSaveNote(name, note);
    // A save moves effects down over empty ones, the new one with them.
    const int now = Bank.currentEffect + 1;
    std::printf("%s: effect %d: %s, %d values, seed %u", plain[1].c_str(), now, GeneratedKindName(kind), values,
                unsigned(seed));
    if (now != n) std::printf(" (saved as effect %d: the effects before it are empty)", now);
    std::printf("\n");
    return 0;
}
