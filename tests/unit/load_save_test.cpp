// Loading and saving: results, messages, the backup file, what a failure
// leaves in memory and on disk, and the bank title.
#include "bank/bank_file.h"
#include "bank/load_save.h"
#include "bank_fixture.h"
#include "tests/pictures.h"

namespace {

using pictures::PixelAt;
using Values = std::vector<uint16_t>;
using Lines = std::vector<std::string>;

const char kOldFile[] = "; old\r\n111\r\n0\r\n";
const char kOlderBackup[] = "; older\r\n222\r\n0\r\n";

// Results are checked on three sides: the bank in memory, the files in the working directory, and
// what is painted on the text and graphics screens. Most tests build a bank with MakeBank, take a
// Snapshot, run one load or save, and compare.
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
        // Several tests call this in a loop after a save has already altered the bank, so slots
        // and comment counts are cleared first. Comment block 0 is the file header and block s + 1
        // belongs to slot s.
        std::memset(Bank.slots, 0, sizeof Bank.slots);
        std::memset(Bank.commentCount, 0, sizeof Bank.commentCount);
        SetComments(0, {";h1", ";h2", ";h3", ";h4", ";h5"});
        SetComments(1, {";one"});
        SetEffect(0, {100, 200});
        SetEffect(2, {300});
        // The count reaches up to the last used slot, so the empty slot 1 is included: 3 here, but
        // 2 after a successful save.
        Bank.effectCount = 3;
        std::strcpy(Bank.BankFileName, "A.JUB");
    }
    // The whole bank and its comment store, to see that nothing changed.
    std::string Snapshot() const {
        // A raw byte comparison is stricter than comparing values: it also catches a failed load
        // that touched bytes behind an effect's end or in an unused slot.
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
    // One plane is 640 x 400 / 8 = 32000 bytes, and the four planes of page 0 lie back to back in
    // the array, so a single string covers them all.
    static std::string Planes() { return std::string(reinterpret_cast<const char*>(gMachine.gvram.plane[0]), 4 * 32000); }
    // The title strip shows text, as ShowBankTitle paints it.
    static void ExpectTitle(const std::string& text) {
        // The pixels cannot be read back as text, so the expected title is painted over the
        // current screen: if nothing changes, it was already there. After a mismatch the screen
        // holds the expected title, not the one found.
        std::string shown = Planes();
        ShowBankTitle(text.c_str());
        EXPECT_TRUE(Planes() == shown) << "the title is not " << text;
    }
};

// Spelled out in bytes so that the first test checks the screen against a fixed text; it then ties
// LoadMessage(1) to that same row, and later tests can rely on LoadMessage.
const char kNoSuchFile[] = "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";

TEST_F(LoadSaveTest, LoadingAMissingFileFailsAndKeepsTheBank) {
    MakeBank();
    std::string before = Snapshot();
    EXPECT_EQ(LoadBank("NONE.JUB"), 1);
    EXPECT_EQ(TextRow(23), kNoSuchFile);  // 指定されたファイルがありません
    EXPECT_EQ(LoadMessage(1), TextRow(23));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(LoadSaveTest, LoadingMakesEffectOneCurrentAndPaintsTheTitle) {
    // Each 0 ends an effect and one line may hold several numbers, so this is three effects: 100,
    // then 200 and 300, then 400. The values 777 set below must all be gone after the load.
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
    EXPECT_EQ(PixelAt(549, 8), 7);  // the title strip
    // The name is padded to 40 columns, here 5 + 35, and keeps the case the caller typed although
    // the file on disk is A.JUB.
    ExpectTitle("[( 3):a.jub" + std::string(35, ' ') + "]");
}

TEST_F(LoadSaveTest, AFileThatCannotBeOpenedGivesThreeAndTheName) {
    WriteFile("A.JUB", "100\r\n0\r\n");
    WriteFile("OTHER", "");
    ASSERT_EQ(FileOpenRead("OTHER"), 1);  // the one file the kit can have open
    MakeBank();
    std::string before = Snapshot();
    EXPECT_EQ(LoadBank("A.JUB"), 3);
    EXPECT_EQ(TextRow(24), "A.JUB");
    EXPECT_EQ(TextRow(23), LoadMessage(3));  // :ファイルがオープン出来ません
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(FileBufferSize, 0);
    EXPECT_EQ(FileOpenRead("A.JUB"), 1);  // no file was left open
}

TEST_F(LoadSaveTest, AFailedReadLeavesTheBankExactlyAsItWas) {
    std::string tooMany;
    for (int e = 0; e < 33; ++e) tooMany += "; c\r\n100\r\n0\r\n";
    WriteFile("MANY.JUB", tooMany);
    WriteFile("A.JUB", "; c\r\n100\r\n0\r\n200\r\n0\r\n");
    for (const char* name : {"MANY.JUB", "A.JUB"}) {
        SCOPED_TRACE(name);
        MakeBank();
        std::string before = Snapshot();
        // MANY.JUB fails through its content, 33 effects, and needs no fault; A.JUB is well formed
        // and fails only through the injected read error. Both must end in result 4.
        if (std::string(name) == "A.JUB") FileFailRead(12);
        EXPECT_EQ(LoadBank(name), 4);
        EXPECT_EQ(TextRow(23), LoadMessage(4));  // データが設定出来ませんでした
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(FileBufferSize, 0);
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
        // Both names are removed so that a file left by the previous case cannot decide the
        // outcome of this one.
        std::filesystem::remove("A.JUB");
        std::filesystem::remove("A.BAK");
        if (c.oldFile) WriteFile("A.JUB", kOldFile);
        if (c.oldBackup) WriteFile("A.BAK", kOlderBackup);
        MakeBank();
        EXPECT_EQ(SaveBank("A.JUB"), 0);
        EXPECT_EQ(ReadFile("A.JUB").substr(0, 20), ";h1\r\n;h2\r\n;h3\r\n;h4\r\n");
        // A backup is replaced only when there is an old file to put in its place. Saving under a
        // new name leaves an existing A.BAK alone and creates none.
        if (c.oldFile) EXPECT_EQ(ReadFile("A.BAK"), kOldFile);
        else if (c.oldBackup) EXPECT_EQ(ReadFile("A.BAK"), kOlderBackup);
        else EXPECT_FALSE(Exists("A.BAK"));
        EXPECT_EQ(Bank.effectCount, 2);
        EXPECT_EQ(FileBufferSize, 0);
    }
}

TEST_F(LoadSaveTest, AReadOnlyBackupStopsTheSaveWithOne) {
    WriteFile("A.JUB", kOldFile);
    WriteFile("A.BAK", kOlderBackup);
    // POSIX lets a read-only file be unlinked or renamed if its directory is writable, so the
    // refusal has to come from the code under test, not from the file system.
    chmod("A.BAK", 0444);
    MakeBank();
    std::string before = Snapshot();
    EXPECT_EQ(SaveBank("A.JUB"), 1);
    EXPECT_EQ(TextRow(23), SaveMessage(1));  // 指定されたファイルが削除できません
    EXPECT_EQ(ReadFile("A.JUB"), kOldFile);
    EXPECT_EQ(ReadFile("A.BAK"), kOlderBackup);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(LoadSaveTest, AFileThatCannotBeRenamedStopsTheSaveWithTwo) {
    WriteFile("A.JUB", kOldFile);
    chmod("A.JUB", 0444);
    MakeBank();
    EXPECT_EQ(SaveBank("A.JUB"), 2);
    EXPECT_EQ(TextRow(23), SaveMessage(2));  // 指定されたファイル名が変更できません
    EXPECT_EQ(ReadFile("A.JUB"), kOldFile);
    // No A.BAK may appear: the rename that would have made it was refused.
    EXPECT_EQ(Names(), Lines{"A.JUB"});
}

TEST_F(LoadSaveTest, ABackupNameItselfIsSavedWithoutABackup) {
    for (const char* name : {"X.BAK", "x.bak"}) {
        SCOPED_TRACE(name);
        WriteFile(name, kOldFile);
        MakeBank();
        EXPECT_EQ(SaveBank(name), 0);
        EXPECT_EQ(Names(), Lines{name});
        EXPECT_EQ(ReadFile(name).substr(0, 5), ";h1\r\n");
        std::filesystem::remove(name);
    }
    // The old file waits under X.$$$ while the new one is written; a file of
    // that name is the user's, and the save stops before touching either.
    WriteFile("X.BAK", kOldFile);
    WriteFile("X.$$$", kOlderBackup);
    EXPECT_EQ(SaveBank("X.BAK"), 2);
    EXPECT_EQ(ReadFile("X.BAK"), kOldFile);
    EXPECT_EQ(ReadFile("X.$$$"), kOlderBackup);
}

TEST_F(LoadSaveTest, AFileThatCannotBeCreatedPutsTheOldFileBack) {
    WriteFile("A.JUB", kOldFile);
    WriteFile("OTHER", "");
    ASSERT_EQ(FileOpenRead("OTHER"), 1);  // FileCreate cannot open a second file
    MakeBank();
    EXPECT_EQ(SaveBank("A.JUB"), 3);
    FileClose();
    EXPECT_EQ(TextRow(23), SaveMessage(3));  // 指定されたファイルが作成できません
    EXPECT_EQ(ReadFile("A.JUB"), kOldFile);
    // A.BAK is absent because the old file, moved aside before the create failed, has its own name
    // again.
    EXPECT_EQ(Names(), (Lines{"A.JUB", "OTHER"}));
    EXPECT_EQ(FileBufferSize, 0);
}

// Every write of the save in turn fails, then the flush at the close: over
// a file with a backup, under a new name, and under a backup name itself.
TEST_F(LoadSaveTest, AFailedWriteGivesItsResultAndPutsTheDiskBack) {
    // Result for each write in MakeBank's order: 11 for a comment line, 12 for a number header, 13
    // for a value, 14 for an ending 0. Write 10 is the header of slot 2, which has no comment,
    // hence 12. A change to MakeBank's data must be matched here.
    const int kinds[] = {11, 11, 11, 11, 11, 11, 13, 13, 14, 12, 13, 14};
    const int writes = int(std::size(kinds));
    for (const char* name : {"A.JUB", "NEW.JUB", "A.BAK"}) {
        bool overA = std::string(name) == "A.JUB";
        // The extra round, n = 13, lets all twelve writes succeed and fails the flush at the
        // close, which also gives 14.
        for (int n = 1; n <= writes + 1; ++n) {
            SCOPED_TRACE(std::string(name) + " failing at " + (n <= writes ? std::to_string(n) : "the close"));
            for (const auto& f : Names()) std::filesystem::remove(f);
            WriteFile("A.JUB", kOldFile);
            WriteFile("A.BAK", kOlderBackup);
            MakeBank();
            EffectBank before = Bank;
            // A second save that fails too cannot lose the old file.
            for (int attempt = 0; attempt < 2; ++attempt) {
                // Clears the message of the first attempt, so the second has to paint its own.
                gMachine.tvram.reset();
                if (n <= writes) FileFailWrite(n);
                else FileFailCloseFlush();
                EXPECT_EQ(SaveBank(name), n <= writes ? kinds[n - 1] : 14);
                EXPECT_EQ(TextRow(23), kWriteFailedMessage);  // ファイルに書き込めません
                EXPECT_EQ(std::memcmp(Bank.slots, before.slots, sizeof Bank.slots), 0);
                EXPECT_EQ(Bank.effectCount, 3);
                EXPECT_EQ(ReadFile("A.JUB"), kOldFile);
                // Saving over A.JUB gives up the older backup before writing starts, and a failure
                // does not bring it back. The second attempt therefore runs with no A.BAK, and
                // A.JUB must still survive.
                if (!overA) {
                    EXPECT_EQ(ReadFile("A.BAK"), kOlderBackup);
                }
                EXPECT_EQ(FileBufferSize, 0);
                FileFaultsClear();
            }
            EXPECT_EQ(Names(), overA ? Lines{"A.JUB"} : (Lines{"A.BAK", "A.JUB"}));
        }
    }
}

TEST_F(LoadSaveTest, ASavedBankOfEmptyEffectsCountsNone) {
    WriteFile("E.JUB", "0\r\n0\r\n0\r\n");
    ASSERT_EQ(LoadBank("E.JUB"), 0);
    EXPECT_EQ(Bank.effectCount, 3);
    ExpectTitle("[( 3):E.JUB" + std::string(35, ' ') + "]");
    EXPECT_EQ(SaveBank("E.JUB"), 0);
    // Effects without values are counted by a load but not written by a save, so the count drops
    // from 3 to 0 and the title must be repainted.
    EXPECT_EQ(Bank.effectCount, 0);
    ExpectTitle("[( 0):E.JUB" + std::string(35, ' ') + "]");
}

TEST_F(LoadSaveTest, SavingThenLoadingGivesTheSameBank) {
    MakeBank();
    // A load makes effect one current and fills the edit and undo buffers from it; selecting slot
    // 0 first puts the bank in the same state, or Contents would differ.
    SelectEffect(0);
    ASSERT_EQ(SaveBank("A.JUB"), 0);
    // Taken after the save, because saving itself lowers the count from 3 to 2.
    std::string saved = Contents();
    ASSERT_EQ(LoadBank("A.JUB"), 0);
    EXPECT_EQ(Contents(), saved);
}

TEST_F(LoadSaveTest, TheTitleStaysInsideItsStrip) {
    // The background mixes set and clear bits, so a stray write outside the strip shows whether it
    // sets or clears pixels.
    for (int p = 0; p < 4; ++p) std::memset(gMachine.gvram.plane[0][p], p == 1 ? 0xFF : 0x5A, 32000);
    std::string before = Planes();
    char title[kBankTitleSize];
    // The name is 54 bytes, 50 letters and two double-byte characters, well over the 40 columns
    // the title has for it.
    MakeBankTitle(title, 12, (std::string(50, 'W') + "\x88\x9f\x88\x9f").c_str());
    ShowBankTitle(title);
    EXPECT_EQ(PixelAt(549, 8), 7);
    auto planes = [](int p, int y, int x) { return gMachine.gvram.plane[0][p][y * 80 + x / 8]; };
    int changedOutside = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            if (x >= 170 && x <= 550 && y >= 1 && y <= 17) continue;
            for (int p = 0; p < 4; ++p) {
                // Bit 7 is the leftmost pixel: x = 9 is in byte 1 at shift 6. The cast keeps a
                // signed char from being widened as a negative number.
                int was = uint8_t(before[p * 32000 + y * 80 + x / 8]) >> (7 - x % 8) & 1;
                changedOutside += (planes(p, y, x) >> (7 - x % 8) & 1) != was;
            }
        }
    EXPECT_EQ(changedOutside, 0);
}

}  // namespace
