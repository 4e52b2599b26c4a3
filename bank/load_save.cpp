// Loading and saving the bank, with the previous file kept as a backup.
#include "bank/load_save.h"

#include <cstdio>
#include <cstring>

#include "bank/bank_file.h"
#include "bank/effect_bank.h"
#include "core/change_extension.h"
#include "core/pointer.h"
#include "kit.h"

namespace {

// "指定されたファイルがありません"
const char kNoSuchFile[] = "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// ":ファイルがオープン出来ません"
const char kCannotOpen[] = ":\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x8f\x6f\x97\x88\x82\xdc\x82\xb9\x82\xf1";
// "データが設定出来ませんでした"
const char kCannotSet[] = "\x83\x66\x81\x5b\x83\x5e\x82\xaa\x90\xdd\x92\xe8\x8f\x6f\x97\x88\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";
// "指定されたファイルが削除できません"
const char kCannotDelete[] = "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8d\xed\x8f\x9c\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
// "指定されたファイル名が変更できません"
const char kCannotRename[] = "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xaa\x95\xcf\x8d\x58\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
// "指定されたファイルが作成できません"
const char kCannotCreate[] = "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";

constexpr int kFileBufferBytes = 2048;
constexpr int kTitleCells = 47;  // half-width cells between x 171 and 550

// The bank a file is read into; it becomes the bank only when read whole.
EffectBank Incoming;
char IncomingComments[kCommentStoreSize];

void TakeOverIncoming() {
    Bank.effectCount = Incoming.effectCount;
    std::memcpy(Bank.slots, Incoming.slots, sizeof Bank.slots);
    if (Bank.CommentBuffer) {
        std::memcpy(Bank.commentCount, Incoming.commentCount, sizeof Bank.commentCount);
        std::memcpy(Bank.CommentBuffer, IncomingComments, kCommentBlocks * kCommentLines * kCommentLineSize);
    } else {
        std::memset(Bank.commentCount, 0, sizeof Bank.commentCount);
    }
}

// Whether two names spell the same file for DOS: equal but for the case of
// ASCII letters outside two-byte characters.
bool SameName(const char* a, const char* b) {
    while (*a && *b) {
        if (IsSjisLead(uint8_t(*a)) && a[1]) {
            if (a[0] != b[0] || a[1] != b[1]) return false;
            a += 2;
            b += 2;
            continue;
        }
        if (AsciiUpper(uint8_t(*a)) != AsciiUpper(uint8_t(*b))) return false;
        ++a;
        ++b;
    }
    return *a == *b;
}

}  // namespace

void MakeBankTitle(char* title, int count, const char* name) {
    std::snprintf(title, kBankTitleSize, "[(%2d):%-40s]", count, name);
}

// The bank title of the bank under this name.
static void ShowCountAndName(const char* name) {
    char title[kBankTitleSize];
    MakeBankTitle(title, Bank.effectCount, name);
    ShowBankTitle(title);
}

const char* LoadMessage(int result) {
    switch (result) {
    case 1: return kNoSuchFile;
    case 3: return kCannotOpen;
    case 4: return kCannotSet;
    default: return nullptr;
    }
}

const char* SaveMessage(int result) {
    switch (result) {
    case 1: return kCannotDelete;
    case 2: return kCannotRename;
    case 3: return kCannotCreate;
    case 11: case 12: case 13: case 14: return kWriteFailedMessage;
    default: return nullptr;
    }
}

void ShowBankTitle(const char* text) {
    char clipped[kTitleCells + 1];
    int n = SjisFit(text, kTitleCells);
    std::memcpy(clipped, text, size_t(n));
    clipped[n] = '\0';
    HidePointer();
    GrcgSetColor(0xC0, 7);
    FillBox(170, 1, 550, 16);
    GrcgOff();
    PutGraphicText(171, 2, 16, clipped, 15);
    PutGraphicText(170, 1, 16, clipped, 9);
    ShowPointer();
}

int LoadBankFile(const char* name) {
    if (!FileExists(name)) {
        PutText(4, 23, kNoSuchFile, 1);
        return 1;
    }
    uint8_t buffer[kFileBufferBytes];
    FileBuffer = buffer;
    FileBufferSize = kFileBufferBytes;
    if (!FileOpenRead(name)) {
        PutText(4, 24, name, 1);
        PutText(4, 23, kCannotOpen, 1);
        FileClose();
        FileBufferSize = 0;
        return 3;
    }
    Incoming.CommentBuffer = IncomingComments;
    std::memset(Incoming.slots, 0, sizeof Incoming.slots);
    int result = ReadBank(Incoming);
    FileClose();
    FileBufferSize = 0;
    if (result != 0) {
        PutText(4, 23, kCannotSet, 1);
        return 4;
    }
    TakeOverIncoming();
    SelectEffect(0);
    return 0;
}

int LoadBank(const char* name) {
    int result = LoadBankFile(name);
    if (result == 0) ShowCountAndName(name);
    return result;
}

int SaveBankFile(const char* name) {
    // Room for a name the bank can hold and an extension.
    char backup[sizeof Bank.BankFileName + 4];
    if (std::strlen(name) >= sizeof Bank.BankFileName) {
        PutText(4, 23, kCannotCreate, 1);
        return 3;
    }
    // The old file is never written over: it moves to the backup name, or,
    // when the name is its own backup name, to a name of its own that is
    // given up once the new file is whole.
    bool existed = FileExists(name) != 0;
    ChangeExtension(backup, name, "BAK");
    bool ownBackup = SameName(backup, name);
    if (ownBackup) ChangeExtension(backup, name, "$$$");
    if (existed) {
        if (!ownBackup && FileExists(backup) && !FileDelete(backup)) {
            PutText(4, 23, kCannotDelete, 1);
            return 1;
        }
        if (!FileRename(name, backup)) {
            PutText(4, 23, kCannotRename, 1);
            return 2;
        }
    }
    uint8_t buffer[kFileBufferBytes];
    FileBuffer = buffer;
    FileBufferSize = kFileBufferBytes;
    int result = 0;
    bool created = FileCreate(name) != 0;
    if (!created) {
        PutText(4, 23, kCannotCreate, 1);
        result = 3;
    } else {
        result = WriteBankText();
        FileClose();
        if (result == 0 && FileCloseFailed()) {
            PutText(4, 23, kWriteFailedMessage, 1);
            result = LastWriteResult();
        }
    }
    FileBufferSize = 0;
    if (result != 0) {
        // The disk goes back to what it was: the partial file out, the old
        // file back under its own name.
        if (created) FileDelete(name);
        if (existed) FileRename(backup, name);
        return result;
    }
    if (existed && ownBackup) FileDelete(backup);
    SettleSavedBank();
    return 0;
}

int SaveBank(const char* name) {
    int result = SaveBankFile(name);
    if (result == 0) ShowCountAndName(name);
    return result;
}
