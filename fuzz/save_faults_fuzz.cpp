// Saving under injected faults: each input is a fault (its first byte: the
// kind, none, write, close, create, rename or delete; its second: the n-th
// call of that kind, and a second fault on the disk's putting back when its
// top bit is set) and a bank file (the rest), loaded and saved over an old
// file that has an older backup. A save that succeeds leaves the new file
// whole under its name and the old one as the backup; one that fails leaves
// the bank as it was and the old file whole under its own name or, with a
// note that says so, under the backup name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "bank/bank_file.h"
#include "bank/effect_bank.h"
#include "bank/load_save.h"
#include "fuzz/fuzz_check.h"
#include "kit.h"
#include "platform/kit/file_fault.h"

namespace {

char Comments[kCommentStoreSize];
EffectBank Before;
char BeforeComments[kCommentStoreSize];

std::string ReadWhole(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
        std::fclose(f);
    } else {
        return "<none>";
    }
    return bytes;
}

void Arm(int kind, int n) {
    switch (kind) {
    case 1: FileFailWrite(n); break;
    case 2: FileFailClose(n); break;
    case 3: FileFailCreate(n); break;
    case 4: FileFailRename(n); break;
    case 5: FileFailDelete(n); break;
    default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const std::string dir = fuzz::ScratchDir(), in = dir + "/IN.JUB", out = dir + "/OUT.JUB",
                             backup = dir + "/OUT.BAK", written = dir + "/CLEAN.JUB";
    const std::string old = "; the old bank\r\n100\r\n0\r\n", older = "an older backup\r\n";
    std::memset(&Bank, 0, sizeof Bank);
    std::memset(Comments, 0, sizeof Comments);
    Bank.CommentBuffer = Comments;
    std::strcpy(Bank.BankFileName, "OUT.JUB");
    FileFaultsClear();
    fuzz::WriteWhole(in, data + 2, size - 2);
    if (LoadBankFile(in.c_str()) != 0) return 0;

    // The bytes a save without faults writes, from a copy of the bank.
    std::memcpy(&Before, &Bank, sizeof Before);
    std::memcpy(BeforeComments, Comments, sizeof Comments);
    unlink(written.c_str());
    if (SaveBankFile(written.c_str()) != 0) fuzz::Broken("a save without faults failed", 0);
    const std::string clean = ReadWhole(written);
    std::memcpy(&Bank, &Before, sizeof Bank);
    std::memcpy(Comments, BeforeComments, sizeof Comments);
    Bank.CommentBuffer = Comments;

    fuzz::WriteWhole(out, reinterpret_cast<const uint8_t*>(old.data()), old.size());
    fuzz::WriteWhole(backup, reinterpret_cast<const uint8_t*>(older.data()), older.size());
    const int kind = data[0] % 6, n = (data[1] & 0x7F) % 64 + 1;
    Arm(kind, n);
    if (data[1] & 0x80) {  // the putting back fails too: its delete or its rename
        if (kind == 5) FileFailRename(2);
        else FileFailDelete(2);
    }
    char note[kSaveNoteSize];
    const int result = SaveBankFile(out.c_str(), note);
    FileFaultsClear();
    fuzz::CheckBank(Bank);
    const std::string now = ReadWhole(out), kept = ReadWhole(backup);
    if (result == 0) {
        if (now != clean) fuzz::Broken("a save that succeeded left another file", 0);
        if (kept != old) fuzz::Broken("a save that succeeded did not keep the old file as the backup", 0);
        return 0;
    }
    if (std::memcmp(Bank.slots, Before.slots, sizeof Bank.slots) != 0 || Bank.effectCount != Before.effectCount ||
        Bank.currentEffect != Before.currentEffect)
        fuzz::Broken("a failed save changed the bank", result);
    if (now == old) {
        if (note[0]) fuzz::Broken("a note though the old file is back under its name", result);
    } else if (kept == old) {
        if (!std::strstr(note, "OUT.BAK")) fuzz::Broken("the old file is under the backup name and no note says so", result);
        if (now == clean) fuzz::Broken("a save that failed left the whole new file", result);
    } else {
        fuzz::Broken("the old file is lost", result);
    }
    return 0;
}
