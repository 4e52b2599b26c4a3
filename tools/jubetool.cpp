// jubetool: the editor's own bank reader and writer on the command line.
//   jubetool dump BANK          the bank as the editor reads it, as JSON
//   jubetool resave BANK [OUT]  load BANK and save it to OUT (default BANK)
// and the commands of jubetool_*.cpp (wav, check, header).
// Exit status 0, the load's or the save's result code, or 64 for a wrong
// command line; messages go to standard error in UTF-8.
#include "jubetool.h"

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

const char kUsage[] =
    "usage: jubetool dump BANK\n"
    "       jubetool resave BANK [OUT]\n"
    "       jubetool wav BANK N OUT.wav [--clock 10|8]\n"
    "       jubetool check BANK\n"
    "       jubetool header BANK [NAME]\n"
    "       jubetool --help\n";

const char kHelp[] =
    "jubetool: bank files (.JUB) through the editor's own reader and writer\n"
    "  dump BANK            the bank as the editor reads it, as JSON\n"
    "  resave BANK [OUT]    load BANK and save it to OUT (default BANK) as the\n"
    "                       editor does, the previous file kept as OUT.BAK\n"
    "  wav BANK N OUT.wav   effect N (1-32) as the editor's player sounds it,\n"
    "                       48000 Hz mono 16-bit, from its first tick to the\n"
    "                       beeper going off; --clock 10|8 the timer clock\n"
    "                       (default 10: 2.4576 MHz, 8: 1.9968 MHz)\n"
    "  check BANK           what the editor's reader drops or changes, line by\n"
    "                       line; exit 0 when it reads the file as written, 5\n"
    "                       when not\n"
    "  header BANK [NAME]   the bank as a C header on standard output, its\n"
    "                       names starting with NAME (default: the bank's name)\n"
    "Exit status: 0 done; the load's or the save's result (1-4, 11-14) with its\n"
    "message on standard error; 64 a wrong command line; 70 no memory.\n";

}  // namespace

int Usage() {
    std::fputs(kUsage, stderr);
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
int Failed(int result, const char* message, const std::string& prefix, const char* note) {
    std::string text = message && *message ? SjisToUtf8(prefix) + SjisToUtf8(message) : "failed with result " + std::to_string(result);
    std::fprintf(stderr, "jubetool: %s\n", text.c_str());
    if (*note) std::fprintf(stderr, "jubetool: %s\n", SjisToUtf8(note).c_str());
    return result;
}

int LoadToolBank(const std::string& in) {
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
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::fputs(kHelp, stdout);
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 3) return Usage();
    if (!std::strcmp(argv[1], "wav")) return WavCommand(argc, argv);
    if (!std::strcmp(argv[1], "check")) return CheckCommand(argc, argv);
    if (!std::strcmp(argv[1], "header")) return HeaderCommand(argc, argv);
    bool dump = !std::strcmp(argv[1], "dump") && argc == 3;
    bool resave = !std::strcmp(argv[1], "resave") && argc <= 4;
    if (!dump && !resave) return Usage();
    std::string in, out;
    if (!EditorName(argv[2], in)) return kUsageError;
    out = in;
    if (argc == 4 && !EditorName(argv[3], out)) return kUsageError;

    if (int result = LoadToolBank(in)) return result;
    if (dump) {
        std::string json = BankDumpJson(Bank) + "\n";
        std::fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    }
    std::strcpy(Bank.BankFileName, out.c_str());
    char note[kSaveNoteSize];
    int result = SaveBankFile(out.c_str(), note);
    if (result != 0) return Failed(result, SaveMessage(result), "", note);
    // Saved, but the old file could not be given up (a leftover X.$$$).
    if (*note) std::fprintf(stderr, "jubetool: %s\n", SjisToUtf8(note).c_str());
    return 0;
}
