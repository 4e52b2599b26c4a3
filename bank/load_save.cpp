// Loading and saving the bank, with the previous file kept as a backup.
#include "bank/load_save.h"

#include <cstdio>
#include <cstring>

#include "bank/bank_file.h"
#include "bank/effect_bank.h"
#include "bank/history.h"
#include "core/change_extension.h"
#include "core/pointer.h"
#include "editor/comment_panel.h"
#include "editor/graph.h"
#include "editor/main_screen.h"
#include "kit.h"

namespace {

// "指定されたファイルがありません"
const char kNoSuchFile[] = "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// "指定されたファイルが読み込めません"
const char kCannotRead[] = "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1";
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
// "元のファイルは " and " に残っています": where the old file is kept
const char kOldFileIn[] = "\x8c\xb3\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd ";
const char kIsKept[] = " \x82\xc9\x8e\x63\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
// " が既にあります"
const char kIsInTheWay[] = " \x82\xaa\x8a\xf9\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb7";

constexpr int kFileBufferBytes = 2048;
constexpr int kTitleCells = 47;  // half-width cells between x 171 and 550

// The kit's file buffer while a load or a save reads or writes its file: set
// on the way in, gone (no address, size 0) on every way out.
struct FileBufferInUse {
    uint8_t bytes[kFileBufferBytes];
    FileBufferInUse() {
        FileBuffer = bytes;
        FileBufferSize = kFileBufferBytes;
    }
    ~FileBufferInUse() {
        FileBuffer = nullptr;
        FileBufferSize = 0;
    }
};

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
    while (int n = SjisCharLength(a)) {
        if (n == 2) {
            if (a[0] != b[0] || a[1] != b[1]) return false;
        } else if (AsciiUpper(uint8_t(*a)) != AsciiUpper(uint8_t(*b))) {
            return false;
        }
        a += n;
        b += n;
    }
    return *b == '\0';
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
    case kLoadUnreadable: return kCannotRead;
    case 3: return kCannotOpen;
    case 4: return kCannotSet;
    default: return "";
    }
}

const char* SaveMessage(int result) {
    switch (result) {
    case 1: return kCannotDelete;
    case 2: return kCannotRename;
    case 3: return kCannotCreate;
    case 11: case 12: case 13: case 14: return kWriteFailedMessage;
    default: return "";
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
    // A file that is there but may not be read is no new bank: it is
    // refused as a file that cannot be opened is.
    if (!FileExists(name) && FilePresent(name)) {
        PutText(4, 24, name, 1);
        PutText(4, 23, kCannotRead, 1);
        return kLoadUnreadable;
    }
    if (!FileExists(name)) {
        PutText(4, 23, kNoSuchFile, 1);
        return 1;
    }
    int result;
    {
        FileBufferInUse buffer;
        if (!FileOpenRead(name)) {
            PutText(4, 24, name, 1);
            PutText(4, 23, kCannotOpen, 1);
            FileClose();
            return 3;
        }
        Incoming.CommentBuffer = IncomingComments;
        std::memset(Incoming.slots, 0, sizeof Incoming.slots);
        result = ReadBank(Incoming);
        FileClose();
    }
    if (result != 0) {
        PutText(4, 23, kCannotSet, 1);
        return 4;
    }
    TakeOverIncoming();
    MarkBankSaved();
    ClearHistory();
    SelectEffect(0);
    return 0;
}

int LoadBank(const char* name) {
    int result = LoadBankFile(name);
    if (result != 0) return result;
    ShowCountAndName(name);
    // Effect 1 becomes current and is shown; it is not played.
    ShowComment(1);
    ShowEffect(0);
    return 0;
}

// Creates name and writes the bank into it through the kit's file buffer:
// 0, 3 when it cannot be created, 11-14 when a write failed.
static int WriteNewFile(const char* name, bool& created) {
    FileBufferInUse buffer;
    created = FileCreate(name) != 0;
    if (!created) {
        PutText(4, 23, kCannotCreate, 1);
        return 3;
    }
    BankWrite written = WriteBankText();
    FileClose();
    if (written.result == 0 && FileCloseFailed()) {
        PutText(4, 23, kWriteFailedMessage, 1);
        return written.lastLine;
    }
    return written.result;
}

// The last save's note: what it tells and the file it names.
static SaveNote LastNote = SaveNote::None;
static char LastNoteFile[sizeof Bank.BankFileName + 4];

SaveNote LastSaveNote(const char** file) {
    if (file) *file = LastNoteFile;
    return LastNote;
}

// What the disk holds beside the failure, on row 22 and in the caller's note.
static void Note(char* note, SaveNote kind, const char* name) {
    char text[kSaveNoteSize];
    if (kind == SaveNote::OldFileKeptIn) std::snprintf(text, sizeof text, "%s%s%s", kOldFileIn, name, kIsKept);
    else std::snprintf(text, sizeof text, "%s%s", name, kIsInTheWay);
    PutText(4, 22, text, 1);
    if (note) std::strcpy(note, text);
    LastNote = kind;
    std::snprintf(LastNoteFile, sizeof LastNoteFile, "%s", name);
}

int SaveBankFile(const char* name, char* note) {
    if (note) note[0] = '\0';
    LastNote = SaveNote::None;
    LastNoteFile[0] = '\0';
    // Room for a name the bank can hold and an extension.
    char backup[sizeof Bank.BankFileName + 4];
    if (std::strlen(name) >= sizeof Bank.BankFileName) {
        PutText(4, 23, kCannotCreate, 1);
        return 3;
    }
    // The old file is never written over: it moves to the backup name, or,
    // when the name is its own backup name, to a name of its own that is
    // given up once the new file is whole.
    // A file that may be written but not read is there all the same: its
    // bytes are kept as any old file's are.
    bool existed = FilePresent(name) != 0;
    ChangeExtension(backup, name, "BAK");
    bool ownBackup = SameName(backup, name);
    if (ownBackup) ChangeExtension(backup, name, "$$$");
    if (existed) {
        if (!ownBackup && FilePresent(backup) && !FileDelete(backup)) {
            PutText(4, 23, kCannotDelete, 1);
            return 1;
        }
        if (!FileRename(name, backup)) {
            PutText(4, 23, kCannotRename, 1);
            // A file of that name (a leftover X.$$$) stops every save under
            // this name until it is gone: say which.
            if (FilePresent(backup)) Note(note, SaveNote::InTheWay, backup);
            return 2;
        }
    }
    bool created = false;
    int result = WriteNewFile(name, created);
    if (result != 0) {
        // The disk goes back to what it was: the partial file out, the old
        // file back under its own name. Where that fails the user learns
        // which file holds the old bank.
        bool removed = !created || FileDelete(name);
        if (existed && !(removed && FileRename(backup, name))) Note(note, SaveNote::OldFileKeptIn, backup);
        return result;
    }
    if (existed && ownBackup && !FileDelete(backup)) Note(note, SaveNote::OldFileKeptIn, backup);
    SettleSavedBank();
    MarkBankSaved();
    return 0;
}

// The comment lines of a block as the panel shows them.
struct PanelLines {
    int16_t count;
    char lines[kCommentLines][kCommentLineSize];
};

static PanelLines LinesOf(int block) {
    PanelLines p{};
    if (!Bank.CommentBuffer) return p;
    p.count = Bank.commentCount[block];
    for (int i = 0; i < kCommentLines && i < p.count; ++i)
        std::strncpy(p.lines[i], CommentLine(block, i), kCommentLineSize);
    return p;
}

int SaveBank(const char* name) {
    // A save moves the effects down over empty slots, the current one with
    // them, and reads the comment blocks back as the file gives them: the
    // screen follows where that changed what it shows.
    const int before = Bank.currentEffect;
    const PanelLines shown = LinesOf(before + 1);
    int result = SaveBankFile(name);
    if (result != 0) return result;
    ShowCountAndName(name);
    const int current = Bank.currentEffect;
    const PanelLines now = LinesOf(current + 1);
    if (current != before) ShowEffect(current);
    if (current != before || std::memcmp(&shown, &now, sizeof now) != 0) ShowComment(current + 1);
    return 0;
}
