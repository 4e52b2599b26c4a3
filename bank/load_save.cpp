// Loading and saving the bank, with the previous file kept as a backup.
#include "bank/load_save.h"

#include <cstdio>
#include <cstring>

#include "bank/bank_file.h"
#include "bank/effect_bank.h"
#include "bank/history.h"
#include "core/change_extension.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "editor/comment_panel.h"
#include "editor/graph.h"
#include "editor/main_screen.h"
#include "kit.h"

namespace {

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
    case 1: return Say(Msg::NoSuchFile);
    case kLoadUnreadable: return Say(Msg::CannotRead);
    case 3: return Say(Msg::CannotOpen);
    case 4: return Say(Msg::CannotSet);
    default: return "";
    }
}

const char* SaveMessage(int result) {
    switch (result) {
    case 1: return Say(Msg::CannotDelete);
    case 2: return Say(Msg::CannotRename);
    case 3: return Say(Msg::CannotCreate);
    case 11: case 12: case 13: case 14: return Say(Msg::WriteFailed);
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
        PutText(4, 23, Say(Msg::CannotRead), 1);
        return kLoadUnreadable;
    }
    if (!FileExists(name)) {
        PutText(4, 23, Say(Msg::NoSuchFile), 1);
        return 1;
    }
    int result;
    {
        FileBufferInUse buffer;
        if (!FileOpenRead(name)) {
            PutText(4, 24, name, 1);
            PutText(4, 23, Say(Msg::CannotOpen), 1);
            FileClose();
            return 3;
        }
        Incoming.CommentBuffer = IncomingComments;
        std::memset(Incoming.slots, 0, sizeof Incoming.slots);
        result = ReadBank(Incoming);
        FileClose();
    }
    if (result != 0) {
        PutText(4, 23, Say(Msg::CannotSet), 1);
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
        PutText(4, 23, Say(Msg::CannotCreate), 1);
        return 3;
    }
    BankWrite written = WriteBankText();
    FileClose();
    if (written.result == 0 && FileCloseFailed()) {
        PutText(4, 23, Say(Msg::WriteFailed), 1);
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

void ForgetSaveNote() {
    LastNote = SaveNote::None;
    LastNoteFile[0] = '\0';
}

// What the disk holds beside the failure, on row 22 and in the caller's note.
static void Note(char* note, SaveNote kind, const char* name) {
    char text[kSaveNoteSize];
    std::snprintf(text, sizeof text, Say(kind == SaveNote::OldFileKeptIn ? Msg::OldFileKeptIn : Msg::InTheWay), name);
    PutText(4, 22, text, 1);
    if (note) std::strcpy(note, text);
    LastNote = kind;
    std::snprintf(LastNoteFile, sizeof LastNoteFile, "%s", name);
}

int SaveBankFile(const char* name, char* note) {
    if (note) note[0] = '\0';
    ForgetSaveNote();
    // Room for a name the bank can hold and an extension.
    char backup[sizeof Bank.BankFileName + 4];
    if (std::strlen(name) >= sizeof Bank.BankFileName) {
        PutText(4, 23, Say(Msg::CannotCreate), 1);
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
            PutText(4, 23, Say(Msg::CannotDelete), 1);
            return 1;
        }
        if (!FileRename(name, backup)) {
            PutText(4, 23, Say(Msg::CannotRename), 1);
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
