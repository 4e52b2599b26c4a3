// Loading and saving: results, messages, the backup file, what a failure
// leaves in memory and on disk, and the bank title.
#include "bank/bank_file.h"
#include "bank/load_dialog.h"
#include "bank/load_save.h"
#include "core/program_state.h"
#include "tests/unit/bank_fixture.h"

#include <functional>

#include "tests/pictures.h"

namespace {

using pictures::PixelAt;
using Values = std::vector<uint16_t>;
using Lines = std::vector<std::string>;

const char kOldFile[] = "; old\r\n111\r\n0\r\n";
const char kOlderBackup[] = "; older\r\n222\r\n0\r\n";

class LoadSaveTest : public BankTest {
protected:
    // The title is graphics text: its half-width glyphs must be there.
    void SetUp() override {
        BankTest::SetUp();
        BuildHalfWidthFont();
    }
    // Slot 0 with a comment line, slot 1 without: the writes are the five
    // header lines, ";one", 100, 200, "0", a number header, 300, "0".
    static void MakeBank() {
        std::memset(Bank.slots, 0, sizeof Bank.slots);
        std::memset(Bank.commentCount, 0, sizeof Bank.commentCount);
        SetComments(0, {";h1", ";h2", ";h3", ";h4", ";h5"});
        SetComments(1, {";one"});
        SetEffect(0, {100, 200});
        SetEffect(2, {300});
        Bank.effectCount = 3;
        std::strcpy(Bank.BankFileName, "A.JUB");
    }
    // The whole bank and its comment store, to see that nothing changed.
    std::string Snapshot() const {
        return std::string(reinterpret_cast<const char*>(&Bank), sizeof Bank) + std::string(store_, sizeof store_);
    }
    // What the bank holds, without the bytes that carry no meaning.
    static std::string Contents() {
        std::ostringstream out;
        out << Bank.effectCount << ' ' << Bank.currentEffect << '\n';
        for (int s = 0; s < kSlots; ++s) out << ::testing::PrintToString(EffectValues(Bank.slots[s])) << '\n';
        out << ::testing::PrintToString(EffectValues(Bank.editBuffer)) << '\n';
        out << ::testing::PrintToString(EffectValues(Bank.undoBuffer)) << '\n';
        for (int b = 0; b < kCommentBlocks; ++b) out << ::testing::PrintToString(Comments(b)) << '\n';
        return out.str();
    }
    static std::string Planes() { return std::string(reinterpret_cast<const char*>(gMachine.gvram.plane[0]), 4 * 32000); }
    // The title strip shows text, as ShowBankTitle paints it.
    static void ExpectTitle(const std::string& text) {
        std::string shown = Planes();
        ShowBankTitle(text.c_str());
        EXPECT_TRUE(Planes() == shown) << "the title is not " << text;
    }
};

// "指定されたファイルがありません"
const char kNoSuchFile[] = "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// "元のファイルは " and " に残っています": where the old bank is when it could
// not be put back under its own name
const std::string kOldKeptAs = "\x8c\xb3\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd ";
const std::string kKept = " \x82\xc9\x8e\x63\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
// " が既にあります": a file under the name the old file would move to
const std::string kIsInTheWay = " \x82\xaa\x8a\xf9\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb7";

TEST_F(LoadSaveTest, LoadingMakesEffectOneCurrentAndPaintsTheTitle) {
    WriteFile("A.JUB", ";\r\n100\r\n0\r\n200 300\r\n0\r\n400\r\n0\r\n");
    SetEffect(5, {777});
    Bank.currentEffect = 5;
    Bank.undoBuffer[0] = 777;
    EXPECT_EQ(LoadBank("a.jub"), 0);
    EXPECT_EQ(Bank.effectCount, 3);
    EXPECT_EQ(Bank.currentEffect, 0);
    EXPECT_EQ(EffectValues(Bank.editBuffer), Values{100});
    EXPECT_EQ(EffectValues(Bank.undoBuffer), Values{100});
    EXPECT_EQ(EffectValues(Bank.slots[5]), Values{});
    EXPECT_EQ(FileBufferSize, 0);
    EXPECT_EQ(FileBuffer, nullptr);
    EXPECT_EQ(PixelAt(549, 8), 7);  // the title strip
    ExpectTitle("[( 3):a.jub" + std::string(35, ' ') + "]");
}

struct LoadFailure {
    const char* name;
    const char* file;
    std::function<void()> arm;  // what makes it fail, just before the load
    int result;
    std::string row23, row24;
};

// Every way a load fails: its result and messages, the bank exactly as it
// was, no file left open and the kit's file buffer gone.
TEST_F(LoadSaveTest, AFailedLoadKeepsTheBankAndLeavesNoBuffer) {
    std::string tooMany;
    for (int e = 0; e < 33; ++e) tooMany += "; c\r\n100\r\n0\r\n";
    WriteFile("MANY.JUB", tooMany);
    WriteFile("A.JUB", "; c\r\n100\r\n0\r\n200\r\n0\r\n");
    WriteFile("OTHER", "");
    const LoadFailure cases[] = {
        {"a missing file", "NONE.JUB", [] {}, 1, kNoSuchFile, ""},
        {"a file that cannot be opened", "A.JUB", [] { ASSERT_EQ(FileOpenRead("OTHER"), 1); }, 3,
         LoadMessage(3), "A.JUB"},  // :ファイルがオープン出来ません
        {"more effects than slots", "MANY.JUB", [] {}, 4, LoadMessage(4), ""},  // データが設定出来ませんでした
        {"a read error", "A.JUB", [] { FileFailRead(12); }, 4, LoadMessage(4), ""},
    };
    EXPECT_EQ(std::string(LoadMessage(1)), kNoSuchFile);
    for (const LoadFailure& c : cases) {
        SCOPED_TRACE(c.name);
        gMachine.tvram.reset();
        MakeBank();
        std::string before = Snapshot();
        c.arm();
        EXPECT_EQ(LoadBank(c.file), c.result);
        EXPECT_EQ(TextRow(23), c.row23);
        EXPECT_EQ(TextRow(24), c.row24);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(FileBufferSize, 0);
        EXPECT_EQ(FileBuffer, nullptr);
        EXPECT_EQ(FileOpenRead("A.JUB"), 1) << "a file was left open";
        FileClose();
        FileFaultsClear();
    }
}

struct FileState {
    std::string name, bytes;
    bool readOnly = false;
};

struct SaveFailure {
    std::string name;
    std::vector<FileState> before;
    std::function<void()> arm;  // faults armed just before the save
    std::string saveAs;
    int result;
    std::string row22;             // the note beside the failure, or ""
    std::vector<FileState> after;  // every file of the directory afterwards
    bool twice;                    // a second attempt fails alike
};

const char kPartial[] = ";h1\r\n;h2\r\n";  // what the save wrote before its third write failed

// Every way a save fails: its result and message, the bank exactly as it
// was, and the disk as the table says: as before but for a deleted older
// backup, or, where the old file could not be put back, with a note that
// names the file that holds it.
std::vector<SaveFailure> SaveFailures() {
    const FileState oldA{"A.JUB", kOldFile}, olderBackup{"A.BAK", kOlderBackup};
    std::vector<SaveFailure> cases = {
        {"a read-only backup", {oldA, {"A.BAK", kOlderBackup, true}}, [] {}, "A.JUB", 1, "",
         {{"A.BAK", kOlderBackup, true}, oldA}, true},
        {"a read-only file", {{"A.JUB", kOldFile, true}}, [] {}, "A.JUB", 2, "", {{"A.JUB", kOldFile, true}}, true},
        {"a file under a backup name's own name", {{"X.BAK", kOldFile}, {"X.$$$", kOlderBackup}}, [] {}, "X.BAK", 2,
         "X.$$$" + kIsInTheWay, {{"X.$$$", kOlderBackup}, {"X.BAK", kOldFile}}, true},
        {"no file can be created", {oldA, {"OTHER", ""}}, [] { ASSERT_EQ(FileOpenRead("OTHER"), 1); }, "A.JUB", 3,
         "", {oldA, {"OTHER", ""}}, true},
        {"the old file cannot be put back", {oldA, olderBackup}, [] { FileFailWrite(3); FileFailRename(2); },
         "A.JUB", 11, kOldKeptAs + "A.BAK" + kKept, {{"A.BAK", kOldFile}}, false},
        {"the partial file cannot be deleted", {oldA, olderBackup}, [] { FileFailWrite(3); FileFailDelete(2); },
         "A.JUB", 11, kOldKeptAs + "A.BAK" + kKept, {{"A.BAK", kOldFile}, {"A.JUB", kPartial}}, false},
        {"a backup name whose old file cannot be put back", {{"X.BAK", kOldFile}},
         [] { FileFailWrite(1); FileFailRename(2); }, "X.BAK", 11, kOldKeptAs + "X.$$$" + kKept,
         {{"X.$$$", kOldFile}}, false},
        {"a new file's partial file cannot be deleted", {oldA}, [] { FileFailWrite(3); FileFailDelete(1); },
         "NEW.JUB", 11, "", {oldA, {"NEW.JUB", kPartial}}, false},
    };
    // Every write of the save in turn fails, then the flush at the close:
    // over a file with a backup, under a new name, and under a backup name
    // itself.
    const int kinds[] = {11, 11, 11, 11, 11, 11, 13, 13, 14, 12, 13, 14};
    const int writes = int(std::size(kinds));
    for (std::string name : {"A.JUB", "NEW.JUB", "A.BAK"}) {
        for (int n = 1; n <= writes + 1; ++n) {
            SaveFailure c{name + " failing at " + (n <= writes ? "write " + std::to_string(n) : "the close"),
                          {oldA, olderBackup},
                          [n] {
                              if (n <= writes) FileFailWrite(n);
                              else FileFailCloseFlush();
                          },
                          name, n <= writes ? kinds[n - 1] : 14, "",
                          name == "A.JUB" ? std::vector<FileState>{oldA} : std::vector<FileState>{olderBackup, oldA},
                          true};
            cases.push_back(c);
        }
    }
    return cases;
}

TEST_F(LoadSaveTest, AFailedSaveKeepsTheBankAndPutsTheDiskBack) {
    for (const SaveFailure& c : SaveFailures()) {
        SCOPED_TRACE(c.name);
        for (const auto& f : Names()) {
            chmod(f.c_str(), 0644);
            std::filesystem::remove(f);
        }
        for (const FileState& f : c.before) {
            WriteFile(f.name, f.bytes);
            if (f.readOnly) chmod(f.name.c_str(), 0444);
        }
        MakeBank();
        std::string before = Snapshot();
        for (int attempt = 0; attempt < (c.twice ? 2 : 1); ++attempt) {
            SCOPED_TRACE(attempt ? "the second attempt" : "the first attempt");
            gMachine.tvram.reset();
            c.arm();
            EXPECT_EQ(SaveBank(c.saveAs.c_str()), c.result);
            FileClose();
            FileFaultsClear();
            EXPECT_EQ(TextRow(23), SaveMessage(c.result));
            EXPECT_EQ(TextRow(22), c.row22);
            EXPECT_EQ(Snapshot(), before);
            EXPECT_EQ(FileBufferSize, 0);
            EXPECT_EQ(FileBuffer, nullptr);
            std::vector<std::string> names;
            for (const FileState& f : c.after) {
                names.push_back(f.name);
                EXPECT_EQ(ReadFile(f.name), f.bytes) << f.name;
            }
            EXPECT_EQ(Names(), names);
        }
    }
}

struct BackupCase {
    const char* name;
    bool oldFile, oldBackup;
};

TEST_F(LoadSaveTest, SavingKeepsThePreviousFileAsTheBackup) {
    const BackupCase cases[] = {
        {"over A.JUB and A.BAK", true, true},
        {"over A.JUB alone", true, false},
        {"a new name beside an old backup", false, true},
        {"a new name", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("A.JUB");
        std::filesystem::remove("A.BAK");
        if (c.oldFile) WriteFile("A.JUB", kOldFile);
        if (c.oldBackup) WriteFile("A.BAK", kOlderBackup);
        MakeBank();
        EXPECT_EQ(SaveBank("A.JUB"), 0);
        EXPECT_EQ(ReadFile("A.JUB").substr(0, 20), ";h1\r\n;h2\r\n;h3\r\n;h4\r\n");
        if (c.oldFile) EXPECT_EQ(ReadFile("A.BAK"), kOldFile);
        else if (c.oldBackup) EXPECT_EQ(ReadFile("A.BAK"), kOlderBackup);
        else EXPECT_FALSE(Exists("A.BAK"));
        EXPECT_EQ(Bank.effectCount, 2);
        EXPECT_EQ(FileBufferSize, 0);
        EXPECT_EQ(FileBuffer, nullptr);
    }
}

TEST_F(LoadSaveTest, ABackupNameItselfIsSavedWithoutABackup) {
    // The editor's name and the host's; 表 in Shift-JIS ends in 0x5C, the
    // code of '\\', which is no separator there.
    const std::pair<const char*, const char*> names[] = {
        {"X.BAK", "X.BAK"}, {"x.bak", "x.bak"}, {"\x95\x5C.BAK", "表.BAK"}, {"D\x95\x5C.bak", "D表.bak"}};
    for (const auto& [name, host] : names) {
        SCOPED_TRACE(host);
        WriteFile(host, kOldFile);
        MakeBank();
        EXPECT_EQ(SaveBank(name), 0);
        EXPECT_EQ(Names(), Lines{host});
        EXPECT_EQ(ReadFile(host).substr(0, 5), ";h1\r\n");
        std::filesystem::remove(host);
    }
}

// The old file of a save under X.BAK waits as X.$$$; when it cannot be
// deleted at the end, the save is done and says where the old file is, and
// the next save says what stands in its way.
TEST_F(LoadSaveTest, ALeftoverOfABackupNameIsToldEveryTime) {
    WriteFile("X.BAK", kOldFile);
    MakeBank();
    FileFailDelete(1);
    EXPECT_EQ(SaveBank("X.BAK"), 0);
    EXPECT_EQ(TextRow(22), kOldKeptAs + "X.$$$" + kKept);
    EXPECT_EQ(ReadFile("X.$$$"), kOldFile);
    std::string saved = ReadFile("X.BAK");
    EXPECT_EQ(saved.substr(0, 5), ";h1\r\n");
    for (int again = 0; again < 2; ++again) {
        gMachine.tvram.reset();
        EXPECT_EQ(SaveBank("X.BAK"), 2);
        EXPECT_EQ(TextRow(23), SaveMessage(2));
        EXPECT_EQ(TextRow(22), "X.$$$" + kIsInTheWay);
        EXPECT_EQ(ReadFile("X.BAK"), saved);
        EXPECT_EQ(ReadFile("X.$$$"), kOldFile);
    }
    // Once the leftover is gone, saving works again.
    std::filesystem::remove("X.$$$");
    gMachine.tvram.reset();
    EXPECT_EQ(SaveBank("X.BAK"), 0);
    EXPECT_EQ(TextRow(22), "");
    EXPECT_EQ(Names(), Lines{"X.BAK"});
}

// A save's note for a caller without a screen: the text of row 22, or "".
TEST_F(LoadSaveTest, TheNoteOfASaveIsGivenToItsCaller) {
    WriteFile("A.JUB", kOldFile);
    MakeBank();
    char note[kSaveNoteSize];
    FileFailWrite(1);
    FileFailRename(2);
    EXPECT_EQ(SaveBankFile("A.JUB", note), 11);
    EXPECT_EQ(note, kOldKeptAs + "A.BAK" + kKept);
    EXPECT_EQ(TextRow(22), note);
    FileFaultsClear();
    std::filesystem::rename("A.BAK", "A.JUB");
    EXPECT_EQ(SaveBankFile("A.JUB", note), 0);
    EXPECT_STREQ(note, "");
}

TEST_F(LoadSaveTest, EveryResultHasAMessage) {
    for (int r = -40; r <= 40; ++r) {
        ASSERT_NE(LoadMessage(r), nullptr) << r;
        ASSERT_NE(SaveMessage(r), nullptr) << r;
        EXPECT_EQ(*LoadMessage(r) != 0, r >= 1 && r <= 4) << r;
        EXPECT_EQ(*SaveMessage(r) != 0, (r >= 1 && r <= 3) || (r >= 11 && r <= 14)) << r;
    }
}

// A flush that fails at the close is told as a failure of the last line
// written, whatever an earlier save wrote last.
TEST_F(LoadSaveTest, AFailedCloseIsToldAsTheLastLineOfItsOwnSave) {
    struct Kind { const char* name; std::function<void()> make; int result; };
    const Kind kinds[] = {
        {"a bank ending in an effect", [] { MakeBank(); }, 14},
        {"a bank of comment lines", [] { MakeBank(); std::memset(Bank.slots, 0, sizeof Bank.slots); }, 11},
        {"nothing written at all", [] {
             MakeBank();
             std::memset(Bank.slots, 0, sizeof Bank.slots);
             Bank.CommentBuffer = nullptr;
         }, 11},
    };
    for (const Kind& earlier : kinds)
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(k.name) + " after " + earlier.name);
            earlier.make();
            ASSERT_EQ(SaveBank("A.JUB"), 0);
            Bank.CommentBuffer = store_;
            k.make();
            FileFailCloseFlush();
            EXPECT_EQ(SaveBank("A.JUB"), k.result);
            FileFaultsClear();
            Bank.CommentBuffer = store_;
        }
}

TEST_F(LoadSaveTest, ASavedBankOfEmptyEffectsCountsNone) {
    WriteFile("E.JUB", "0\r\n0\r\n0\r\n");
    ASSERT_EQ(LoadBank("E.JUB"), 0);
    EXPECT_EQ(Bank.effectCount, 3);
    ExpectTitle("[( 3):E.JUB" + std::string(35, ' ') + "]");
    EXPECT_EQ(SaveBank("E.JUB"), 0);
    EXPECT_EQ(Bank.effectCount, 0);
    ExpectTitle("[( 0):E.JUB" + std::string(35, ' ') + "]");
}

TEST_F(LoadSaveTest, SavingThenLoadingGivesTheSameBank) {
    MakeBank();
    SelectEffect(0);
    ASSERT_EQ(SaveBank("A.JUB"), 0);
    std::string saved = Contents();
    ASSERT_EQ(LoadBank("A.JUB"), 0);
    EXPECT_EQ(Contents(), saved);
}

// The host's request to open a file (the page's Open…) loads it as a choice
// in the load list does: the name with the file, the list's message on a
// failure, nothing for the bank's own name; the main loop takes it once.
TEST_F(LoadSaveTest, AnOpenRequestLoadsAsAChoiceInTheLoadListDoes) {
    // "JUB ファイルがオープンできません。"
    const std::string cannotOpen =
        "JUB \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";
    WriteFile("B.JUB", "; b\r\n500\r\n0\r\n");
    struct Case {
        const char* what;
        const char* name;
        int result;
        const char* bankName;
        int effectCount;
        std::string row24;
    };
    const Case cases[] = {
        {"another bank", "B.JUB", 0, "B.JUB", 1, ""},
        {"a missing file", "NONE.JUB", 1, "A.JUB", 3, cannotOpen},
        {"the bank's own name", "A.JUB", 0, "A.JUB", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gMachine.tvram.reset();
        MakeBank();
        EXPECT_FALSE(TakeOpenRequest()) << "no request";
        std::strcpy(OpenRequestName, c.name);
        OpenRequestResult = -1;
        EXPECT_TRUE(TakeOpenRequest());
        EXPECT_EQ(OpenRequestResult, c.result);
        EXPECT_STREQ(Bank.BankFileName, c.bankName);
        EXPECT_EQ(Bank.effectCount, c.effectCount);
        EXPECT_EQ(TextRow(24), c.row24);
        EXPECT_FALSE(TakeOpenRequest()) << "taken once";
    }
}

// What a run leaves behind (a bank marked saved, a save's note, an open
// request not taken yet) is gone after ResetProgramState: the next run
// starts on a new bank with nothing unsaved, no note and no request.
TEST_F(LoadSaveTest, TheProgramsResetForgetsTheLastRunsFilesAndRequests) {
    WriteFile("X.BAK", kOldFile);
    MakeBank();
    FileFailDelete(1);
    ASSERT_EQ(SaveBank("X.BAK"), 0);
    ASSERT_EQ(LastSaveNote(), SaveNote::OldFileKeptIn);
    ASSERT_FALSE(BankUnsaved());
    std::strcpy(ChosenFileName, "B.JUB");
    std::strcpy(OpenRequestName, "B.JUB");
    OpenRequestResult = 0;

    ResetProgramState();
    Bank.CommentBuffer = store_;
    EXPECT_FALSE(BankUnsaved()) << "an empty bank differs from the last run's";
    EXPECT_EQ(LastSaveNote(), SaveNote::None);
    EXPECT_STREQ(ChosenFileName, "");
    EXPECT_EQ(OpenRequestResult, -1);
    EXPECT_FALSE(TakeOpenRequest()) << "the last run's request was taken";
    EXPECT_STREQ(Bank.BankFileName, "");
}

TEST_F(LoadSaveTest, TheTitleStaysInsideItsStrip) {
    for (int p = 0; p < 4; ++p) std::memset(gMachine.gvram.plane[0][p], p == 1 ? 0xFF : 0x5A, 32000);
    std::string before = Planes();
    char title[kBankTitleSize];
    MakeBankTitle(title, 12, (std::string(50, 'W') + "\x88\x9f\x88\x9f").c_str());
    ShowBankTitle(title);
    EXPECT_EQ(PixelAt(549, 8), 7);
    auto planes = [](int p, int y, int x) { return gMachine.gvram.plane[0][p][y * 80 + x / 8]; };
    int changedOutside = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            if (x >= 170 && x <= 550 && y >= 1 && y <= 17) continue;
            for (int p = 0; p < 4; ++p) {
                int was = uint8_t(before[p * 32000 + y * 80 + x / 8]) >> (7 - x % 8) & 1;
                changedOutside += (planes(p, y, x) >> (7 - x % 8) & 1) != was;
            }
        }
    EXPECT_EQ(changedOutside, 0);
}

}  // namespace
