// jubetool: the editor's own bank reader and writer on the command line.
//   jubetool dump BANK          the bank as the editor reads it, as JSON
//   jubetool resave BANK [OUT]  load BANK and save it to OUT (default BANK)
// and the commands of jubetool_*.cpp (wav, check, header, gen).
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
    "       jubetool gen KIND BANK N [--seed S]\n"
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
    "  gen KIND BANK N      a generated effect of KIND in effect N (1-32) of\n"
    "                       BANK, as the editor's keys f1-f7 make it: pickup\n"
    "                       (or coin), laser, jump, explosion, powerup (or\n"
    "                       power-up), hit, blip; saved as the editor saves (a\n"
    "                       new bank when BANK is not there, else the old file\n"
    "                       kept as BANK.BAK); --seed S (0-4294967295) the seed,\n"
    "                       default the editor's: the calendar time's low 16 bits\n"
    "Messages name their file, the editor's Japanese with English beside it.\n"
    "Exit status: 0 done; the load's or the save's result (load: 1 no such file,\n"
    "2 there but not readable, 3 cannot be opened, 4 more than 32 effects; save:\n"
    "1-3, 11-14) with its message on standard error; 64 a wrong command line;\n"
    "70 no memory; 74 what dump, check or header printed was not all written.\n";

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

int EffectNumber(const char* word) {
    int n = 0;
    for (const char* p = word; *p; ++p) {
        if (*p < '0' || *p > '9' || n > kSlots) return 0;
        n = n * 10 + (*p - '0');
    }
    return n <= kSlots ? n : 0;
}

void Tell(const std::string& sjisName, const std::string& text) {
    std::fprintf(stderr, "jubetool: %s: %s\n", SjisToUtf8(sjisName).c_str(), text.c_str());
}

namespace {

// What the editor's messages say, in English, by result.
const char* LoadInEnglish(int result) {
    switch (result) {
    case 1: return "the file does not exist";
    case kLoadUnreadable: return "the file is there but may not be read";
    case 3: return "the file cannot be opened";
    case 4: return "the file holds more effects than the bank's 32";
    default: return "";
    }
}

const char* SaveInEnglish(int result) {
    switch (result) {
    case 1: return "its old backup (.BAK) cannot be deleted";
    case 2: return "the file cannot be given its backup name, so it is not written over";
    case 3: return "the file cannot be created";
    case 11: case 12: case 13: case 14: return "writing the file failed";
    default: return "";
    }
}

// The editor's Shift-JIS message with the English beside it; a message that
// starts with ':' follows the name at once, as the editor shows it.
void TellBoth(const std::string& sjisName, const char* message, const char* english, int result) {
    if (!*message) {
        Tell(sjisName, "failed with result " + std::to_string(result));
        return;
    }
    std::string text = SjisToUtf8(message) + " (" + english + ")";
    std::fprintf(stderr, "jubetool: %s%s%s\n", SjisToUtf8(sjisName).c_str(), *message == ':' ? "" : ": ", text.c_str());
}

}  // namespace

int LoadFailed(int result, const std::string& sjisName) {
    TellBoth(sjisName, LoadMessage(result), LoadInEnglish(result), result);
    return result;
}

void TellSaveNote(const std::string& sjisName, const char* note) {
    const char* file = "";
    const SaveNote kind = LastSaveNote(&file);
    if (kind == SaveNote::None || !*note) return;
    const std::string f = SjisToUtf8(file);
    Tell(sjisName, SjisToUtf8(note) + " (" + (kind == SaveNote::InTheWay ? f + " is in the way" : "the old file is kept in " + f) + ")");
}

int SaveFailed(int result, const std::string& sjisName, const char* note) {
    TellBoth(sjisName, SaveMessage(result), SaveInEnglish(result), result);
    TellSaveNote(sjisName, note);
    return result;
}

int NewToolBank(const std::string& in) {
    // No screen: the machine is there in memory, so the messages that the
    // load and the save write on the text screen land there unseen.
    gMachine.reset();
    PoolReset(kDefaultPoolBytes);
    uint16_t store = MemAlloc(kCommentStoreSize);
    if (!store) {
        Tell(in, "no memory for the comment store");
        return kNoMemory;
    }
    Bank.CommentBuffer = static_cast<char*>(SegmentPointer(store));
    std::strcpy(Bank.BankFileName, in.c_str());
    return 0;
}

int LoadToolBank(const std::string& in) {
    if (int status = NewToolBank(in)) return status;
    int result = LoadBankFile(in.c_str());
    if (result != 0) return LoadFailed(result, in);
    return 0;
}

namespace {

// A command whose result is what it printed: done only when standard output
// took all of it (a full disk, a closed pipe).
int Printed(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fputs("jubetool: standard output: cannot write what the command printed\n", stderr);
    return status ? status : kOutputFailed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::fputs(kHelp, stdout);
        std::fputs(kUsage, stdout);
        return Printed(0);
    }
    if (argc < 3) return Usage();
    if (!std::strcmp(argv[1], "wav")) return WavCommand(argc, argv);
    if (!std::strcmp(argv[1], "check")) return Printed(CheckCommand(argc, argv));
    if (!std::strcmp(argv[1], "header")) return Printed(HeaderCommand(argc, argv));
    if (!std::strcmp(argv[1], "gen")) return GenCommand(argc, argv);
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
        return Printed(0);
    }
    std::strcpy(Bank.BankFileName, out.c_str());
    char note[kSaveNoteSize];
    int result = SaveBankFile(out.c_str(), note);
    if (result != 0) return SaveFailed(result, out, note);
    // Saved, but the old file could not be given up (a leftover X.$$$).
    TellSaveNote(out, note);
    return 0;
}
