// jubetool: the editor's own bank reader and writer on the command line.
//   jubetool dump BANK          the bank as the editor reads it, as JSON
//   jubetool resave BANK [OUT]  load BANK and save it to OUT (default BANK)
// Exit status 0, the load's or the save's result code, or 64 for a wrong
// command line; messages go to standard error in UTF-8.
#include <cstdio>
#include <cstring>
#include <string>

#include "bank/effect_bank.h"
#include "bank/load_save.h"
#include "args.h"
#include "bank_json.h"
#include "machine.h"
#include "kit.h"
#include "platform/kit/sjis.h"

namespace {

constexpr int kUsageError = 64;
constexpr int kNoMemory = 70;

int Usage() {
    std::fputs("usage: jubetool dump BANK\n"
               "       jubetool resave BANK [OUT]\n",
               stderr);
    return kUsageError;
}

// The bank name as the editor spells it: Shift-JIS, at most 127 bytes.
bool EditorName(const char* word, std::string& sjis) {
    if (!WordToSjis(word, sjis)) {
        std::fprintf(stderr, "jubetool: %s: the name has no Shift-JIS form\n", word);
        return false;
    }
    if (sjis.empty() || sjis.size() >= sizeof Bank.BankFileName) {
        std::fprintf(stderr, "jubetool: %s: a bank name is 1 to 127 bytes in Shift-JIS\n", word);
        return false;
    }
    return true;
}

// The failure's message (or its result, for one that has none), then what
// the save says beside it.
int Failed(int result, const char* message, const std::string& prefix, const char* note = "") {
    std::string text = message && *message ? SjisToUtf8(prefix) + SjisToUtf8(message) : "failed with result " + std::to_string(result);
    std::fprintf(stderr, "jubetool: %s\n", text.c_str());
    if (*note) std::fprintf(stderr, "jubetool: %s\n", SjisToUtf8(note).c_str());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    bool dump = !std::strcmp(argv[1], "dump") && argc == 3;
    bool resave = !std::strcmp(argv[1], "resave") && argc <= 4;
    if (!dump && !resave) return Usage();
    std::string in, out;
    if (!EditorName(argv[2], in)) return kUsageError;
    out = in;
    if (argc == 4 && !EditorName(argv[3], out)) return kUsageError;

    // No screen: the machine is there in memory, so the messages that the
    // load and the save write on the text screen land there unseen.
    gMachine.reset();
    PoolReset(kDefaultPoolBytes);
    uint16_t store = MemAlloc(kCommentStoreSize);
    if (!store) {
        std::fputs("jubetool: no memory for the comment store\n", stderr);
        return kNoMemory;
    }
    Bank.CommentBuffer = static_cast<char*>(SegmentPointer(store));
    std::strcpy(Bank.BankFileName, in.c_str());

    int result = LoadBankFile(in.c_str());
    if (result != 0) return Failed(result, LoadMessage(result), result == 3 ? in : "");
    if (dump) {
        std::string json = BankDumpJson(Bank) + "\n";
        std::fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    }
    std::strcpy(Bank.BankFileName, out.c_str());
    char note[kSaveNoteSize];
    result = SaveBankFile(out.c_str(), note);
    if (result != 0) return Failed(result, SaveMessage(result), "", note);
    // Saved, but the old file could not be given up (a leftover X.$$$).
    if (*note) std::fprintf(stderr, "jubetool: %s\n", SjisToUtf8(note).c_str());
    return 0;
}
