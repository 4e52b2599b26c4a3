// The file services behave as MS-DOS's: one open file, both separators,
// names matched ignoring ASCII case, Shift-JIS names, read-only files, the
// directory search record, and the fault hooks.
#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>

#include "tests/unit/bank_fixture.h"
#include "tests/unprivileged.h"

namespace {

// WriteFile, ReadFile and Names work on the host's files and UTF-8 names, while the helpers here
// go through the kit with DOS names. Comparing the two sides shows what the kit did on disk.
class FileTest : public TempDirTest {
protected:
    // All bytes of the open file through FileGetc, up to its end.
    static std::string ReadAll() {
        std::string bytes;
        // Any negative result ends the loop, so the string alone does not tell the end of the file
        // from an error. Bytes above 127 are kept, as they come as positive ints.
        for (int c; (c = FileGetc()) >= 0;) bytes += char(c);
        return bytes;
    }
    // No other file may be open at the call, because the kit refuses a second one. The marker
    // matches no contents used here, so a failed open fails the comparison.
    static std::string Slurp(const char* name) {
        if (!FileOpenRead(name)) return "<cannot open>";
        std::string bytes = ReadAll();
        FileClose();
        return bytes;
    }
};

// 効果音 and 表 in Shift-JIS; 表's second byte is 0x5C, the code of '\'.
const char kSound[] = "\x8c\xf8\x89\xca\x89\xb9";
const char kTable[] = "\x95\x5c";

// The host path is also written into the file as its contents, so reading it back tells which file
// was opened.
struct NameCase {
    const char* hostPath;
    std::string dosName;
};

// The last case has a byte 0x5C inside a character, followed by a real separator. A split that
// looked at single bytes would cut the directory's name in half.
TEST_F(FileTest, NamesOpenTheHostFileTheySpell) {
    const NameCase cases[] = {
        {"A.JUB", "A.JUB"},
        {"A.JUB", "a.jub"},
        {"SUB/A.JUB", "SUB\\A.JUB"},
        {"SUB/A.JUB", "SUB/A.JUB"},
        {"SUB/A.JUB", "sub\\a.Jub"},
        {"効果音.JUB", std::string(kSound) + ".jub"},
        {"表/A.JUB", std::string(kTable) + "\\A.JUB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dosName);
        auto parent = std::filesystem::path(c.hostPath).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        WriteFile(c.hostPath, c.hostPath);
        EXPECT_EQ(FileExists(c.dosName.c_str()), 1);
        EXPECT_EQ(Slurp(c.dosName.c_str()), c.hostPath);
        // The file goes before the next case, so that each spelling finds just the file made for
        // it. The directories may stay.
        std::filesystem::remove(c.hostPath);
    }
}

// This needs a host file system that tells case apart, since otherwise the two files would be one.
TEST_F(FileTest, AnExactMatchWinsOverOneIgnoringCase) {
    WriteFile("a.jub", "lower");
    WriteFile("A.JUB", "upper");
    EXPECT_EQ(Slurp("a.jub"), "lower");
    EXPECT_EQ(Slurp("A.JUB"), "upper");
    // "A.jub" matches neither name exactly. "A.JUB" comes first because 'A' is 0x41 and 'a' 0x61.
    EXPECT_EQ(Slurp("A.jub"), "upper");  // the first match in byte order
}

TEST_F(FileTest, OnlyAnExistingRegularFileExists) {
    std::filesystem::create_directory("DIR.JUB");
    EXPECT_EQ(FileExists("DIR.JUB"), 0);
    EXPECT_EQ(FileOpenRead("DIR.JUB"), 0);
    EXPECT_EQ(FileExists("NONE.JUB"), 0);
    EXPECT_EQ(FileExists(""), 0);
}

// A file the user may not read does not exist for a load, but it is there:
// a save must keep its bytes. Checked as a user whom file modes bind (the
// test drops root for it).
TEST_F(FileTest, AFileThatMayNotBeReadIsPresentThoughItDoesNotExist) {
    WriteFile("A.JUB", "bytes");
    std::filesystem::create_directory("DIR.JUB");
    unprivileged::HandOver(dir_);
    struct Case { mode_t mode; int exists; };
    // Mode 0200 allows writing but not reading, so like 0000 it counts as present and not as
    // existing.
    for (const Case c : {Case{0000, 0}, Case{0200, 0}, Case{0444, 1}, Case{0644, 1}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(chmod("A.JUB", c.mode), 0);
        // The checks are joined into one result, 0 for good, which is compared out here where the
        // trace names the mode.
        EXPECT_EQ(unprivileged::Run([&] {
                      bool ok = FileExists("A.JUB") == c.exists && FilePresent("a.jub") == 1 &&
                                FileOpenRead("A.JUB") == c.exists && FilePresent("DIR.JUB") == 0 &&
                                FilePresent("NONE.JUB") == 0 && FilePresent("") == 0;
                      FileClose();
                      return ok ? 0 : 1;
                  }),
                  0);
    }
}

TEST_F(FileTest, OneFileIsOpenAtATime) {
    WriteFile("A.JUB", "a");
    WriteFile("B.JUB", "b");
    ASSERT_EQ(FileOpenRead("A.JUB"), 1);
    EXPECT_EQ(FileOpenRead("B.JUB"), 0);
    // The refusal must come before the disk is touched, or an empty C.JUB would be left behind.
    EXPECT_EQ(FileCreate("C.JUB"), 0);
    EXPECT_FALSE(Exists("C.JUB"));
    EXPECT_EQ(FileGetc(), 'a');  // the first file is still the open one
    FileClose();
    FileClose();  // harmless with none open
    EXPECT_EQ(Slurp("B.JUB"), "b");
}

TEST_F(FileTest, AFileOpenForReadingIsNotWrittenAndTheOtherWayRound) {
    uint8_t buffer[2048];
    FileBuffer = buffer;
    FileBufferSize = sizeof buffer;
    WriteFile("A.JUB", "abc");
    ASSERT_EQ(FileOpenRead("A.JUB"), 1);
    EXPECT_EQ(FileWrite("x", 1), 0);
    FileClose();
    ASSERT_EQ(FileCreate("B.JUB"), 1);
    EXPECT_EQ(FileWrite("xyz", 3), 1);
    // A file being written gives the end at once, and not the bytes that were just put into the
    // buffer.
    EXPECT_EQ(FileGetc(), kFileEnd);
    FileClose();
    EXPECT_EQ(ReadFile("A.JUB"), "abc");
    EXPECT_EQ(ReadFile("B.JUB"), "xyz");
}

TEST_F(FileTest, ReadingThroughTheBufferGivesEveryByteThenTheEnd) {
    std::string bytes;
    // Since 7 is odd, i * 7 runs through all 256 byte values. Bytes 0x00, 0x1A and 0xFF must come
    // through as data and not as the end.
    for (int i = 0; i < 5000; ++i) bytes += char(i * 7);
    WriteFile("BIG.JUB", bytes);
    // The kit is lent this array, so it is declared outside the loop and outlives each file opened
    // with it.
    uint8_t buffer[2048];
    // Size 0 means reading without a buffer. With 2048 the 5000 bytes take two full buffers and
    // 904 bytes more.
    for (uint16_t size : {uint16_t(0), uint16_t(2048)}) {
        SCOPED_TRACE(size);
        FileBuffer = buffer;
        FileBufferSize = size;
        ASSERT_EQ(FileOpenRead("BIG.JUB"), 1);
        EXPECT_EQ(ReadAll(), bytes);
        // ReadAll has already met the end once, and asking again must give the same answer.
        EXPECT_EQ(FileGetc(), kFileEnd);
        FileClose();
    }
}

TEST_F(FileTest, WritingThroughTheBufferPutsEveryByteOnDisk) {
    uint8_t buffer[2048];
    // 3000 bytes are more than the buffer holds, so one write has to go past its end, with 6 bytes
    // already waiting before it.
    std::string big(3000, 'x');
    for (uint16_t size : {uint16_t(0), uint16_t(2048)}) {
        SCOPED_TRACE(size);
        FileBuffer = buffer;
        FileBufferSize = size;
        ASSERT_EQ(FileCreate("OUT.JUB"), 1);
        EXPECT_EQ(FileWrite("head\r\n", 6), 1);
        EXPECT_EQ(FileWrite(big.data(), uint16_t(big.size())), 1);
        EXPECT_EQ(FileWrite("tail", 4), 1);
        FileClose();
        // The result is asked for after FileClose, because the last buffered bytes reach the disk
        // only there.
        EXPECT_EQ(FileCloseFailed(), 0);
        EXPECT_EQ(ReadFile("OUT.JUB"), "head\r\n" + big + "tail");
    }
}

TEST_F(FileTest, CreatingCutsTheFileOfThatNameWhateverItsCase) {
    WriteFile("A.JUB", "old contents");
    ASSERT_EQ(FileCreate("a.jub"), 1);
    FileClose();
    // The file keeps the spelling it had on the host, and no second file appears beside it.
    EXPECT_EQ(Names(), std::vector<std::string>{"A.JUB"});
    EXPECT_EQ(ReadFile("A.JUB"), "");
}

TEST_F(FileTest, AFileNobodyMayWriteIsNotDeletedRenamedOrCut) {
    WriteFile("A.BAK", "kept");
    // On a POSIX host the mode of the directory, not of the file, decides whether a file may be
    // deleted or renamed. The kit has to refuse these itself to behave like DOS.
    chmod("A.BAK", 0444);
    EXPECT_EQ(FileDelete("A.BAK"), 0);
    EXPECT_EQ(FileRename("A.BAK", "B.BAK"), 0);
    EXPECT_EQ(FileCreate("A.BAK"), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"A.BAK"});
    EXPECT_EQ(ReadFile("A.BAK"), "kept");
    EXPECT_EQ(Slurp("A.BAK"), "kept");  // reading is allowed
}

TEST_F(FileTest, RenameNeverReplacesAFile) {
    WriteFile("A.JUB", "a");
    WriteFile("B.BAK", "b");
    EXPECT_EQ(FileRename("A.JUB", "B.BAK"), 0);
    // The new name is compared ignoring case too. A plain POSIX rename would replace an existing
    // target without a word.
    EXPECT_EQ(FileRename("A.JUB", "b.bak"), 0);
    EXPECT_EQ(ReadFile("A.JUB"), "a");
    EXPECT_EQ(ReadFile("B.BAK"), "b");
    // The old name may be given in any case, while the new file gets the spelling asked for.
    EXPECT_EQ(FileRename("a.jub", "A.BAK"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.BAK", "B.BAK"}));
    EXPECT_EQ(FileDelete("a.bak"), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"B.BAK"});
}

TEST_F(FileTest, ShiftJisNamesAreHostNamesInUtf8) {
    std::string name = std::string(kSound) + ".JUB";
    ASSERT_EQ(FileCreate(name.c_str()), 1);
    FileClose();
    EXPECT_EQ(Names(), std::vector<std::string>{"効果音.JUB"});
    EXPECT_EQ(FileCreate("\xFF.JUB"), 0);  // no character: no host name
}

// The fields of the DOS search record.
struct Entry {
    std::string name;
    int attribute;
    uint16_t time, date;
    uint32_t size;
};

// Numbers in the record are stored low byte first. The name at 0x1E ends with a zero byte. The top
// byte of the size is widened before its shift, since 0x80 << 24 does not fit an int.
Entry FromDta(const uint8_t* dta) {
    return {reinterpret_cast<const char*>(dta + 0x1E), dta[0x15], uint16_t(dta[0x16] | dta[0x17] << 8),
            uint16_t(dta[0x18] | dta[0x19] << 8),
            uint32_t(dta[0x1A] | dta[0x1B] << 8 | dta[0x1C] << 16 | uint32_t(dta[0x1D]) << 24)};
}

TEST_F(FileTest, TheSearchListsMatchingFilesInShiftJisIntoTheRecord) {
    WriteFile("A.JUB", "12345");
    WriteFile("b.jub", "");
    WriteFile("C.TXT", "");
    WriteFile("効果音.JUB", "xy");
    WriteFile("\xF0\x9F\x98\x80.JUB", "");   // an emoji: no Shift-JIS form
    WriteFile("LONGNAME12.JUB", "");         // more than 8.3 allows: its first 12 bytes
    WriteFile("a\\b.JUB", "");                // its '\\' would be a separator
    std::filesystem::create_directory("D.JUB");
    WriteFile("RO.JUB", "");
    chmod("RO.JUB", 0444);
    struct tm tm = {};
    // The DOS date counts years from 1980 and months from 1, while tm counts from 1900 and 0. 2021
    // is therefore stored as 41 and tm_mon 2 as 3.
    tm.tm_year = 2021 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 5;
    tm.tm_min = 6;
    // DOS keeps the time in steps of two seconds, so an even number survives: 8 is stored as 4.
    tm.tm_sec = 8;
    tm.tm_isdst = -1;
    struct timeval stamp[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
    utimes("A.JUB", stamp);

    // The record has 0x1E = 30 bytes before the name and 13 for the name, 12 and the closing zero.
    uint8_t dta[43];
    SetDta(dta);
    std::vector<Entry> found;
    std::vector<std::string> whole;
    // Each search step writes over the same record, so both names are copied before FindNext.
    for (int more = FindFirst("*.JUB", 0x20); more; more = FindNext()) {
        found.push_back(FromDta(dta));
        whole.push_back(FoundFileName());
    }
    // In name order, ignoring case.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].name, "A.JUB");
    EXPECT_EQ(found[0].attribute, 0x20);
    EXPECT_EQ(found[0].size, 5u);
    EXPECT_EQ(found[0].date, (41 << 9) | (3 << 5) | 4);
    EXPECT_EQ(found[0].time, (5 << 11) | (6 << 5) | 4);
    EXPECT_EQ(found[1].name, "b.jub");
    EXPECT_EQ(found[2].name, "LONGNAME12.J");
    // The record's name is cut to 12 bytes, so FoundFileName gives the full one, which a caller
    // can open.
    EXPECT_EQ(whole[2], "LONGNAME12.JUB");
    EXPECT_EQ(found[3].name, "RO.JUB");
    // Bit 0x01 marks the read-only file, on top of the 0x20 that the ordinary file above has.
    EXPECT_EQ(found[3].attribute, 0x21);
    EXPECT_EQ(found[4].name, std::string(kSound) + ".JUB");
    EXPECT_EQ(found[4].size, 2u);
    EXPECT_EQ(whole[0], "A.JUB");
    EXPECT_EQ(whole[4], found[4].name);
    EXPECT_EQ(FindNext(), 0);
    EXPECT_EQ(FindFirst("*.BAK", 0x20), 0);
    // A directory that is not there simply gives no match.
    EXPECT_EQ(FindFirst("SUB\\*.JUB", 0x20), 0);
}

TEST_F(FileTest, TheRecordHoldsTwelveBytesOfALongNameAndNeverHalfACharacter) {
    WriteFile("A効果音効果音.JUB", "");  // 1 + 12 bytes before the extension
    uint8_t dta[43];
    // The filler is not zero, so the name ends correctly only if the search writes the closing
    // zero itself.
    std::memset(dta, 0x55, sizeof dta);
    SetDta(dta);
    ASSERT_EQ(FindFirst("*.jub", 0x20), 1);
    // Twelve bytes would end in the middle of the sixth two-byte character. The name stops after
    // the fifth, at 1 + 5 * 2 = 11 bytes.
    std::string cut = std::string("A") + kSound + "\x8c\xf8\x89\xca";  // A効果音効果
    EXPECT_EQ(FromDta(dta).name, cut);
    EXPECT_EQ(std::string(FoundFileName()), std::string("A") + kSound + kSound + ".JUB");
    EXPECT_EQ(FindNext(), 0);
    EXPECT_EQ(FindFirst("*.BAK", 0x20), 0);
    // A search without a match also clears the whole name, so the one found before cannot be taken
    // for a new result.
    EXPECT_STREQ(FoundFileName(), "");
}

// WAVE DASH, U+301C: Shift-JIS 0x8160, which reads back as FULLWIDTH TILDE.
const char kWaveDash[] = "\xE3\x80\x9C";
// This is the character that bytes 0x81 0x60 turn into, so a name converted there and back differs
// from a host name with the wave dash.
const char kFullwidthTilde[] = "\xEF\xBD\x9E";
const char kTildeSjis[] = "\x81\x60";

TEST_F(FileTest, AHostNameOpensByItsShiftJisFormWhateverItsSpelling) {
    const std::string host = std::string("A") + kWaveDash + ".JUB";
    WriteFile(host, "wave");
    uint8_t dta[43];
    SetDta(dta);
    ASSERT_EQ(FindFirst("*.JUB", 0x20), 1);
    const std::string listed = FoundFileName();
    // The listed name must also open the file. Converting it to UTF-8 alone would look for the
    // fullwidth tilde, so the kit has to compare the Shift-JIS forms of the names on disk.
    EXPECT_EQ(listed, std::string("A") + kTildeSjis + ".JUB");
    EXPECT_EQ(FileExists(listed.c_str()), 1);
    EXPECT_EQ(Slurp(listed.c_str()), "wave");
    EXPECT_EQ(Slurp((std::string("a") + kTildeSjis + ".jub").c_str()), "wave");
    // A name of that form but another spelling, when both are there, takes
    // the form's own spelling.
    WriteFile(std::string("A") + kFullwidthTilde + ".JUB", "tilde");
    EXPECT_EQ(Slurp(listed.c_str()), "tilde");
}

TEST_F(FileTest, AFileMadeAnewUnderANameFoundBeforeGetsItsSpellingBack) {
    const std::string host = std::string("A") + kWaveDash + ".JUB";
    WriteFile(host, "old");
    const std::string name = std::string("A") + kTildeSjis + ".JUB";
    const std::string backup = std::string("A") + kTildeSjis + ".BAK";
    // What a save does: the old file to the backup name, then the file anew.
    ASSERT_EQ(FileExists(name.c_str()), 1);
    ASSERT_EQ(FileRename(name.c_str(), backup.c_str()), 1);
    // After the rename no file of this form is left to match, so the spelling must come from what
    // was found earlier. Plain conversion would create the fullwidth tilde name, which the last
    // check rules out.
    ASSERT_EQ(FileCreate(name.c_str()), 1);
    FileWrite("new", 3);
    FileClose();
    EXPECT_EQ(ReadFile(host), "new");
    EXPECT_EQ(Slurp(backup.c_str()), "old");
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_FALSE(Exists(std::string("A") + kFullwidthTilde + ".JUB"));
}

int64_t FixedClock() { return 1600000000; }

TEST_F(FileTest, AWrittenFileIsDatedByTheCalendarClock) {
    SetCalendarClock(FixedClock);
    ASSERT_EQ(FileCreate("A.JUB"), 1);
    FileWrite("x", 1);
    FileClose();
    // The fixed clock is taken off before the ASSERT on stat, which could leave the test early
    // with the clock still set for later ones.
    SetCalendarClock(nullptr);
    struct stat st;
    ASSERT_EQ(stat("A.JUB", &st), 0);
    EXPECT_EQ(st.st_mtime, 1600000000);
}

TEST_F(FileTest, AReadErrorIsNotTheEndAndLastsUntilTheClose) {
    WriteFile("A.JUB", "abcdef");
    ASSERT_EQ(FileOpenRead("A.JUB"), 1);
    // The fault is set for the third read and strikes once, yet the fourth read fails as well: the
    // error stays with the open file. After the close, a new open reads all six bytes.
    FileFailRead(3);
    EXPECT_EQ(FileGetc(), 'a');
    EXPECT_EQ(FileGetc(), 'b');
    EXPECT_EQ(FileGetc(), kFileReadError);
    EXPECT_EQ(FileGetc(), kFileReadError);
    FileClose();
    EXPECT_EQ(Slurp("A.JUB"), "abcdef");
}

TEST_F(FileTest, AFailedWriteTakesNothingAndTheCloseReportsIt) {
    ASSERT_EQ(FileCreate("A.JUB"), 1);
    FileFailWrite(2);
    EXPECT_EQ(FileWrite("one", 3), 1);
    EXPECT_EQ(FileWrite("two", 3), 0);
    // Writing goes on after the failure, which leaves "onesix" with a gap in the middle. The close
    // therefore has to remember the earlier error, or a caller that ignored one result would take
    // the file as complete.
    EXPECT_EQ(FileWrite("six", 3), 1);
    FileClose();
    EXPECT_EQ(FileCloseFailed(), 1);
    EXPECT_EQ(ReadFile("A.JUB"), "onesix");
}

TEST_F(FileTest, AFailedFlushAtTheCloseLosesTheBufferAndIsReported) {
    uint8_t buffer[2048];
    FileBuffer = buffer;
    FileBufferSize = sizeof buffer;
    ASSERT_EQ(FileCreate("A.JUB"), 1);
    // The write succeeds because four bytes only go into the buffer. The loss appears when the
    // close tries to empty it, and the file stays on disk with no bytes.
    EXPECT_EQ(FileWrite("lost", 4), 1);
    FileFailCloseFlush();
    FileClose();
    EXPECT_EQ(FileCloseFailed(), 1);
    EXPECT_EQ(ReadFile("A.JUB"), "");
    // The report belongs to the latest FileClose, so a close with no file open sets it back to 0.
    FileClose();
    EXPECT_EQ(FileCloseFailed(), 0);
}

}  // namespace
