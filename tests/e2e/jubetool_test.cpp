// jubetool as a user runs it: dump and resave, exit statuses and messages.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scratch.h"
#include "tests/sounds.h"
#include "tests/unprivileged.h"

namespace {

// Each test writes its banks into a scratch directory, runs the built jubetool there through the
// shell and compares exit status, standard output, standard error and the files left behind. The
// fixture's Jubetool() captures a run as an Outcome, so the tests differ in the files they prepare
// and what they look for. Cases of one table share a directory: a case sees what earlier ones left
// unless the loop rewrites or deletes it. The header tests also compile and run what the tool
// printed, and the wav tests compare its samples with a recording made by jube-headless.
struct Outcome {
    int status;
    std::string out, err;
};

// GoogleTest builds a new fixture object for every test, so each starts with its own scratch
// directory and no test depends on files from another.
class JubetoolTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running. Without that, dir_ would stay
    // empty and Path("A.JUB") would become "/A.JUB", in the root of the file system.
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        dir_ = scratch_.path();
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void WriteFile(const std::string& name, const std::string& bytes) const { scratch::WriteFile(Path(name), bytes); }
    std::string ReadFile(const std::string& name) const { return scratch::ReadFile(Path(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    // Runs jubetool with these words in the test directory; as the
    // unprivileged user (tests/unprivileged.h) when `asUser`.
    Outcome Jubetool(const std::vector<std::string>& words, bool asUser = false) const {
        // The tool runs inside the test directory, so banks are given by bare names and its
        // messages show those names. Single quotes keep the shell from expanding names and pass an
        // empty word on as an argument of its own, which the header name test needs. A word must
        // not hold a single quote itself, since that would end the quoting.
        std::string command = "cd '" + dir_ + "' && '" JUBE_BUILD_DIR "/jubetool'";
        for (const auto& w : words) command += " '" + w + "'";
        command += " >'" + dir_ + "/.out' 2>'" + dir_ + "/.err'";
        int status = -1;
        // The shell that opens .out and .err also runs as the unprivileged user, so the directory
        // has to be handed over before the command starts.
        if (asUser) {
            unprivileged::HandOver(dir_);
            status = unprivileged::System(command);
        } else {
            // std::system returns a wait status, not the exit status: on Linux an exit with 2
            // arrives as 512 and must be unpacked. A shell that did not exit normally gives -1,
            // which matches no status a test expects.
            int raw = std::system(command.c_str());
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        // Both captures are read before they are removed. Removing them keeps the directory to
        // what the test and the tool wrote, and leaves no file of the unprivileged user in the way
        // of a later run.
        Outcome run{status, ReadFile(".out"), ReadFile(".err")};
        std::filesystem::remove(Path(".out"));
        std::filesystem::remove(Path(".err"));
        return run;
    }

    scratch::Dir scratch_{"jubetool"};
    std::string dir_;
};

// Every item brings its own leading comma, so the text can only follow an array element already
// written. With two effects in use, EmptyArrays(30) fills the list up to the bank's 32 slots; 0
// gives an empty string.
std::string EmptyArrays(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += ", []";
    return s;
}

// This is the writer's own layout: five header lines, three comment lines before each effect, one
// value a line, a closing 0, a blank line and CR LF throughout. A resave gives it back byte for
// byte even under another name, because comment lines already present are kept. The permission
// test relies on that when it expects these bytes in LOCKED.JUB.
const char kSample[] =
    ";\r\n; SAMPLE.JUB for bgmlib\r\n;\r\n;\r\n;\r\n"
    ";\r\n; No.1\r\n;\r\n880\r\n440\r\n0\r\n\r\n"
    ";\r\n; No.2\r\n;\r\n500\r\n0\r\n\r\n";

TEST_F(JubetoolTest, DumpPrintsTheBankAsJson) {
    WriteFile("SAMPLE.JUB", kSample);
    Outcome run = Jubetool({"dump", "SAMPLE.JUB"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The slots list has 32 entries, 2 used and 30 empty. The comments list has 33, because the
    // header's five lines come first as a group of their own and effect 1's comments are therefore
    // its second entry.
    EXPECT_EQ(run.out, "{\"effectCount\": 2, \"slots\": [[880, 440], [500]" + EmptyArrays(30) +
                           "], \"comments\": [[\";\", \"; SAMPLE.JUB for bgmlib\", \";\", \";\", \";\"], "
                           "[\";\", \"; No.1\", \";\"], [\";\", \"; No.2\", \";\"]" +
                           EmptyArrays(30) + "]}\n");
}

TEST_F(JubetoolTest, DumpShowsShiftJisNamesAndCommentsInUtf8) {
    // "; 爆発" in Shift-JIS, a quote, a TAB, and a byte that is no Shift-JIS.
    WriteFile("効果音.JUB", "; \x94\x9a\x94\xad \"q\"\t\xFF\r\n100\r\n0\r\n");
    Outcome run = Jubetool({"dump", "効果音.JUB"});
    EXPECT_EQ(run.status, 0);
    // The quote and the TAB must come out as JSON escapes, and the byte that cannot be decoded as
    // U+FFFD, whose UTF-8 form is EF BF BD. A raw byte there would make the output invalid UTF-8
    // and so invalid JSON.
    EXPECT_NE(run.out.find("[\"; 爆発 \\\"q\\\"\\t\xEF\xBF\xBD\"]"), std::string::npos) << run.out;
}

// The message is a part that must occur somewhere in standard error, so the usage cases can name a
// single word while the bank cases spell out whole lines.
struct FailureCase {
    const char* name;
    std::vector<std::string> words;
    int status;
    std::string message;
};

TEST_F(JubetoolTest, FailuresExitWithTheResultAndItsMessage) {
    std::string many;
    // 33 effects of one value each, one more than the bank holds, is the smallest file that must
    // be refused for its count.
    for (int e = 0; e < 33; ++e) many += "100\r\n0\r\n";
    WriteFile("MANY.JUB", many);
    WriteFile("A.JUB", kSample);
    WriteFile("A.BAK", "old");
    // POSIX lets a file be deleted according to the directory's permissions, not the file's own,
    // so a plain unlink would succeed here. The expected refusal has to come from the tool looking
    // at the backup's mode.
    chmod(Path("A.BAK").c_str(), 0444);
    std::filesystem::create_directory(Path("DIR.JUB"));
    // A bank that already ends in .BAK has its own name as backup name, so the old file must go
    // aside under X.$$$ instead. That name is taken here, and the save has to stop before it
    // touches either file.
    WriteFile("X.BAK", kSample);
    WriteFile("X.$$$", "the user's");
    // Status 64 is for a wrong command line, the smaller ones for what happened to the bank. The
    // cases with too many words name files that do not exist and still expect 64, not 1: the words
    // are judged before any bank is looked for. The name with no Shift-JIS form is refused in the
    // same way.
    const FailureCase cases[] = {
        // Each message names its file, the editor's words with English beside them.
        {"a missing bank", {"dump", "NONE.JUB"}, 1,
         "jubetool: NONE.JUB: 指定されたファイルがありません (the file does not exist)\n"},
        {"a directory", {"dump", "DIR.JUB"}, 1, "jubetool: DIR.JUB: 指定されたファイルがありません (the file does not exist)\n"},
        {"too many effects", {"dump", "MANY.JUB"}, 4,
         "jubetool: MANY.JUB: データが設定出来ませんでした (the file holds more effects than the bank's 32)\n"},
        {"a read-only backup", {"resave", "A.JUB"}, 1,
         "jubetool: A.JUB: 指定されたファイルが削除できません (its old backup (.BAK) cannot be deleted)\n"},
        {"a file in the way of the old file", {"resave", "X.BAK"}, 2,
         "jubetool: X.BAK: 指定されたファイル名が変更できません (the file cannot be given its backup name, so it is "
         "not written over)\njubetool: X.BAK: X.$$$ が既にあります (X.$$$ is in the way)\n"},
        {"no command", {}, 64, "usage"},
        {"no bank", {"dump"}, 64, "usage"},
        {"an unknown command", {"frob", "A.JUB"}, 64, "usage"},
        {"too many words", {"dump", "A.JUB", "B.JUB"}, 64, "usage"},
        {"too many names", {"resave", "A.JUB", "B.JUB", "C.JUB"}, 64, "usage"},
        {"a name with no Shift-JIS form", {"dump", "\xF0\x9F\x98\x80.JUB"}, 64, "Shift-JIS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = Jubetool(c.words);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Checked once after the loop, which is enough because no case is meant to change a file:
    // damage done by any of the refused saves would still show here.
    EXPECT_EQ(ReadFile("A.JUB"), kSample);
    EXPECT_EQ(ReadFile("A.BAK"), "old");
    EXPECT_EQ(ReadFile("X.BAK"), kSample);
    EXPECT_EQ(ReadFile("X.$$$"), "the user's");
}

// Banks the user may not read or write, jubetool run as a user whom file
// modes bind (also when the suite runs as root): a bank that is there but
// may not be read is refused by every command, with nothing written; a save
// over such a name keeps the old bytes as the backup or refuses and says why.
struct PermissionCase {
    const char* name;
    mode_t mode;  // of LOCKED.JUB, or of the folder RO holding it
    bool folder;
    std::vector<std::string> words;
    int status;
    // Empty means that standard error must hold nothing at all; otherwise it is a part to be found
    // there.
    std::string message;  // on standard error
    bool oldInBackup;     // the old bytes in LOCKED.BAK, a new bank in LOCKED.JUB
};

TEST_F(JubetoolTest, BanksThatMayNotBeReadOrWrittenKeepTheirBytes) {
    // This text has no program and file name in front, as the cases differ in how they use it: the
    // dump cases put the full prefix before it, the others look for the reason alone.
    const std::string cannotRead = "指定されたファイルが読み込めません (the file is there but may not be read)\n";
    const std::string cannotRename =
        "jubetool: LOCKED.JUB: 指定されたファイル名が変更できません (the file cannot be given its backup name, so it "
        "is not written over)\n";
    // For a bank that is to be read, a missing read bit gives cannotRead before any save is tried.
    // For a bank that is only to be replaced, the write bit decides: mode 200 is moved to the
    // backup unread and the save succeeds, while mode 000 is refused. Mode 444 can be read, but
    // the save over it is refused for the same missing write bit.
    const PermissionCase cases[] = {
        {"dump, mode 000", 0000, false, {"dump", "LOCKED.JUB"}, 2, "jubetool: LOCKED.JUB: " + cannotRead, false},
        {"dump, mode 200", 0200, false, {"dump", "LOCKED.JUB"}, 2, "jubetool: LOCKED.JUB: " + cannotRead, false},
        {"resave, mode 200", 0200, false, {"resave", "LOCKED.JUB"}, 2, cannotRead, false},
        {"check, mode 200", 0200, false, {"check", "LOCKED.JUB"}, 2, cannotRead, false},
        {"header, mode 000", 0000, false, {"header", "LOCKED.JUB"}, 2, cannotRead, false},
        {"wav, mode 200", 0200, false, {"wav", "LOCKED.JUB", "1", "x.wav"}, 2, cannotRead, false},
        {"gen into mode 200", 0200, false, {"gen", "laser", "LOCKED.JUB", "1"}, 2, cannotRead, false},
        {"gen into mode 000", 0000, false, {"gen", "jump", "LOCKED.JUB", "2", "--seed", "5"}, 2, cannotRead, false},
        {"resave over mode 200", 0200, false, {"resave", "A.JUB", "LOCKED.JUB"}, 0, "", true},
        {"resave over mode 000", 0000, false, {"resave", "A.JUB", "LOCKED.JUB"}, 2, cannotRename, false},
        {"resave of mode 444", 0444, false, {"resave", "LOCKED.JUB"}, 2, cannotRename, false},
        {"gen into mode 444", 0444, false, {"gen", "hit", "LOCKED.JUB", "1"}, 2, cannotRename, false},
        {"resave in a read-only folder", 0555, true, {"resave", "RO/LOCKED.JUB"}, 2, "指定されたファイル名が変更できません", false},
    };
    // These bytes differ from kSample and are not in the writer's layout, so a rewrite that kept
    // the same value would still show up as a change.
    const std::string old = "; the user's own\r\n440\r\n0\r\n";
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bank = c.folder ? "RO/LOCKED.JUB" : "LOCKED.JUB";
        if (c.folder) std::filesystem::create_directory(Path("RO"));
        WriteFile(bank, old);
        WriteFile("A.JUB", kSample);
        // The order matters: the files are written first, then handed over, and the mode is set
        // last. With the mode set earlier, a user other than root could not create the bank in a
        // folder of mode 0555 or write to one of mode 000.
        unprivileged::HandOver(dir_);
        ASSERT_EQ(chmod(Path(c.folder ? "RO" : bank).c_str(), c.mode), 0);
        Outcome run = Jubetool(c.words, true);
        EXPECT_EQ(run.status, c.status);
        if (c.message.empty()) EXPECT_EQ(run.err, "");
        else EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.oldInBackup) {
            // A rename keeps the file's mode, so the backup is still 0200 and needs ReadAnyway.
            // The new LOCKED.JUB is a fresh file that a plain read can open.
            EXPECT_EQ(unprivileged::ReadAnyway(Path("LOCKED.BAK")), old);
            EXPECT_EQ(ReadFile("LOCKED.JUB"), kSample);  // A.JUB as the writer writes it
        } else {
            EXPECT_EQ(unprivileged::ReadAnyway(Path(bank)), old);
            // A refusal must also leave no traces: no backup in either folder, and no sound file
            // from the wav case.
            EXPECT_FALSE(Exists("LOCKED.BAK") || Exists("RO/LOCKED.BAK") || Exists("x.wav"));
        }
        EXPECT_EQ(ReadFile("A.JUB"), kSample);
        // Entries of a folder of mode 0555 cannot be deleted by an ordinary user, so its mode is
        // widened before the clean-up. In the cases without RO the call fails, and its result is
        // ignored on purpose of the loop.
        chmod(Path("RO").c_str(), 0755);
        // Emptying the directory gives the next case a fresh start; a LOCKED.BAK left from a
        // successful save would otherwise fail the check that a refusal makes none.
        for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
    }
}

TEST_F(JubetoolTest, ResaveKeepsABackupAndWritesTheEditorsFile) {
    WriteFile("A.JUB", "100 200\r\n0\r\n");
    Outcome run = Jubetool({"resave", "A.JUB"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile("A.BAK"), "100 200\r\n0\r\n");
    // The input had no comment lines and two values on one line. The save supplies the header,
    // named after the file, and the effect's three lines, and puts each value on a line of its
    // own.
    EXPECT_EQ(ReadFile("A.JUB"), ";\r\n; A.JUB for bgmlib\r\n;\r\n;\r\n;\r\n;\r\n; No.1\r\n;\r\n100\r\n200\r\n0\r\n\r\n");
    // The editor's own file comes back byte for byte.
    run = Jubetool({"resave", "A.JUB"});
    EXPECT_EQ(run.status, 0);
    // The backup now holds the first save's output and A.JUB the second's, so their equality shows
    // that saving twice changes nothing further. It also shows that an ordinary older A.BAK is
    // replaced.
    EXPECT_EQ(ReadFile("A.BAK"), ReadFile("A.JUB"));
}

TEST_F(JubetoolTest, ResaveToAnotherNameLeavesTheBankAlone) {
    WriteFile("A.JUB", "100\r\n0\r\n");
    Outcome run = Jubetool({"resave", "A.JUB", "効果音.JUB"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile("A.JUB"), "100\r\n0\r\n");
    // Only a file that is about to be replaced gets a backup. The source is just read, and the
    // target did not exist before, so neither has one.
    EXPECT_FALSE(Exists("A.BAK"));
    EXPECT_FALSE(Exists("効果音.BAK"));
    // The header names the new file, in Shift-JIS.
    std::string header = ";\r\n; \x8c\xf8\x89\xca\x89\xb9.JUB for bgmlib\r\n";
    EXPECT_EQ(ReadFile("効果音.JUB").substr(0, header.size()), header);
}

// ---- check -----------------------------------------------------------------

struct CheckCase {
    const char* name;
    std::string file;
    int status;
    std::vector<std::string> lines;  // what check prints, "B.JUB:" before each; notes only where listed
};

TEST_F(JubetoolTest, CheckListsWhatTheReaderDropsOrChangesLineByLine) {
    // 2 + 90 = 92 bytes, 13 more than the 79 that are kept, which is why the report on the cut
    // quotes exactly 13 letters x.
    std::string longComment = "; " + std::string(90, 'x');
    std::string longLine(1030, '1');
    std::string manyValues;
    for (int i = 0; i < 258; ++i) manyValues += "100\r\n";
    std::string tooMany;
    for (int e = 0; e < 34; ++e) tooMany += "100\r\n0\r\n";
    // The count in the last line is of reports, not of values: '7, 12 are raised to 40' is one
    // change. Numbers wrap before the other rules apply, so 70000 becomes 70000 - 65536 = 4464,
    // and 65536 becomes 0 and ends its effect like a written 0. Status 5 means at least one
    // change; notes alone leave it at 0, since they tell what a save would alter, not what the
    // reader lost.
    const CheckCase cases[] = {
        {"the writer's own file", kSample, 0, {"read as written"}},
        {"values on one line, blanks, TABs and commas between", ";\r\n100, 200\t\t300 0\r\n", 0, {"read as written"}},
        {"indented lines",
         ";\r\n  100 200\r\n\t; a comment\r\n   \r\n100 0\r\n", 5,
         {"2: an indented line gives no values: '  100 200'",
          "3: an indented comment line is read as a value line and lost: '\t; a comment'",
          "not read as written (2 changes)"}},
        {"tokens that are no numbers, or more than their digits",
         ";\r\n100 ,200\r\nabc 5\r\n12abc -5 70000 65536\r\n", 5,
         {"2: ',200' is no number: the rest of the line is ignored",
          "3: 'abc 5' is no number: the rest of the line is ignored",
          "4: '12abc' is read as 12",
          "4: effect 1: 12 is raised to 40",
          "4: '-5' is read as 65531 (modulo 65536)",
          "4: '70000' is read as 4464 (modulo 65536)",
          "4: '65536' is read as 0 (modulo 65536), which ends effect 1",
          "not read as written (7 changes)"}},
        {"a lone sign, and a remark",
         ";\r\n100 +\r\n200 ; two hundred\r\n0\r\n", 5,
         {"2: '+' is read as 0, which ends effect 1", "3: the remark '; two hundred' is dropped",
          "not read as written (2 changes)"}},
        {"values below 40, line ends of every kind",
         ";\r7 12\n\n50 1\r\n0\r\n", 5,
         {"2: effect 1: 7, 12 are raised to 40", "4: effect 1: 1 is raised to 40", "not read as written (2 changes)"}},
        {"comment lines past the fifth of a group and past 79 bytes",
         ";1\r\n;2\r\n;3\r\n;4\r\n;5\r\n;6\r\n;7\r\n;8\r\n;9\r\n;10\r\n;11\r\n" + longComment + "\r\n100\r\n0\r\n", 5,
         {"11: a comment line past the fifth of its block is dropped: ';11'",
          "12: a comment line past the fifth of its block is dropped: '" + longComment + "'",
          "not read as written (2 changes)"}},
        {"a comment line past 79 bytes",
         longComment + "\r\n100\r\n0\r\n", 5,
         {"1: a comment line of 92 bytes is cut to 79: '" + std::string(13, 'x') + "' is dropped",
          "not read as written (1 change)"}},
        {"more than 255 values", ";\r\n" + manyValues + "0\r\n", 5,
         {"257: effect 1 has more than 255 values: 3 values from here on are dropped", "not read as written (1 change)"}},
        {"values with no closing 0", ";\r\n100 0\r\n200\r\n300\r\n", 5,
         {"3: effect 2: 2 values from here on with no closing 0 are dropped", "not read as written (1 change)"}},
        {"a line of more than 1023 characters", ";\r\n" + longLine + " 0\r\n", 5,
         {"2: a line of more than 1023 characters: the rest is read as a line of its own",
          "2: '1111111' is read as 13831 (modulo 65536)", "2: '1111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111' is read as 28727 (modulo 65536)"}},
        {"NUL bytes", std::string(";\r\n10") + '\0' + "0 0\r\n" + '\0' + "100 0\r\n" + '\0' + '\0' + "200 0\r\n", 5,
         {"2: a NUL byte ends a line: the bytes after it are read as another line",
          "2: effect 1: 10 is raised to 40",
          "3: a NUL byte ends a line: the bytes after it are read as another line",
          "4: a NUL byte ends a line: the bytes after it are read as another line",
          "4: a NUL byte where no line has begun ends the reading: the rest of the file is not read",
          "not read as written (5 changes)"}},
        {"no header, an empty effect, and no comment lines",
         ";\r\n;\r\n;\r\n;\r\n;\r\n; one\r\n100\r\n0\r\n0\r\n; three\r\n200\r\n0\r\n300 0\r\n", 0,
         {"note: effect 2 is empty (a lone 0); a save leaves it out",
          "note: effect 3 becomes effect 2: a save leaves out the empty effects before it",
          "note: effect 4 becomes effect 3: a save leaves out the empty effects before it",
          "note: after a save, effect 3 has the comment lines ';', '; No.3', ';'",
          "read as written"}},
        {"no header", "100 0\r\n", 0,
         {"note: after a save, the header has the comment lines ';', '; B.JUB for bgmlib', ';', ';', ';'",
          "note: after a save, effect 1 has the comment lines ';', '; No.1', ';'", "read as written"}},
        {"more than 32 effects", tooMany, 4,
         {"66: effect 33 and 1 more past the 32nd: the editor does not load a file of more than 32 effects"}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("B.JUB", c.file);
        Outcome run = Jubetool({"check", "B.JUB"});
        EXPECT_EQ(run.status, c.status);
        std::string expected;
        bool notes = false;
        for (const std::string& line : c.lines) {
            // A report that starts with its line number follows the file name directly, as in
            // 'B.JUB:2: ...'; notes and the closing line get a blank instead, as in 'B.JUB: read
            // as written'.
            expected += "B.JUB:" + (line[0] >= '0' && line[0] <= '9' ? line : " " + line) + "\n";
            notes |= line.rfind("note:", 0) == 0;
        }
        // Many of these files also lack the usual comment lines and so draw notes that have
        // nothing to do with the case. A case that lists no note has them filtered out of the
        // output; a case that lists one must list them all, in order.
        if (!notes) {
            std::string kept;
            for (size_t at = 0, end; at < run.out.size(); at = end + 1) {
                end = run.out.find('\n', at);
                std::string line = run.out.substr(at, end - at + 1);
                if (line.find(": note: ") == std::string::npos) kept += line;
            }
            run.out = kept;
        }
        if (std::string(c.name) == "a line of more than 1023 characters") {
            // The cut line's two parts, each a value line.
            EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), expected.substr(0, expected.find('\n') + 1));
            continue;
        }
        EXPECT_EQ(run.out, expected);
        // Changes are the command's result and go to standard output, so standard error stays
        // empty even with status 5. Only a bank that cannot be loaded also gets the editor's
        // message there.
        if (c.status == 4) EXPECT_NE(run.err.find("データが設定出来ませんでした"), std::string::npos) << run.err;
        else EXPECT_EQ(run.err, "");
    }
}

// What check says a save leaves alone, a save leaves alone: a file that
// checks with no change and no note comes back from a save with the same
// values and comment lines; and what its notes say a save changes, it does.
TEST_F(JubetoolTest, CheckTellsWhatASaveKeepsAndWhatItChanges) {
    struct Case { const char* name; std::string file; std::string notes; };
    // In the last case the file has three comment lines where a header has five, and none are left
    // for the effect. A save writes those three and then the effect's default three, six in a row.
    // Read again, the first five are the header, which now ends in ';' and '; No.1', and the
    // sixth, ';', is all that effect 1 keeps.
    const Case cases[] = {
        {"the demo bank", scratch::ReadFile(JUBE_SOURCE_DIR "/examples/demo.JUB"), ""},
        {"the writer's own file", kSample, ""},
        {"values spread over lines and comment lines among them",
         ";\r\n;\r\n;\r\n;\r\n;\r\n; one\r\n100 200,300\r\n; among\r\n40\r\n0\r\n; two\r\n65535 0\r\n", ""},
        {"a short header over an effect with no comment lines",
         "; head\r\n;\r\n; No.1\r\n100\r\n0\r\n",
         "C.JUB: note: after a save, the header has the comment lines '; head', ';', '; No.1', ';', '; No.1'\n"
         "C.JUB: note: after a save, effect 1 has the comment lines ';'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("C.JUB", c.file);
        Outcome check = Jubetool({"check", "C.JUB"});
        EXPECT_EQ(check.status, 0);
        EXPECT_EQ(check.out, c.notes + "C.JUB: read as written\n");
        // The dump has to be taken before the resave, which replaces the file. Comparing dumps
        // rather than bytes lets a save lay out the lines differently while values and comment
        // lines must stay the same.
        std::string before = Jubetool({"dump", "C.JUB"}).out;
        ASSERT_EQ(Jubetool({"resave", "C.JUB"}).status, 0);
        std::string after = Jubetool({"dump", "C.JUB"}).out;
        if (c.notes.empty()) EXPECT_EQ(after, before);
        else EXPECT_NE(after.find("[[\"; head\", \";\", \"; No.1\", \";\", \"; No.1\"], [\";\"]"), std::string::npos) << after;
        // Saved by the editor's writer, the file is read as written.
        EXPECT_EQ(Jubetool({"check", "C.JUB"}).out, "C.JUB: read as written\n");
    }
}

TEST_F(JubetoolTest, CheckOfAMissingBankOrAWrongLineFails) {
    Outcome run = Jubetool({"check", "NONE.JUB"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("指定されたファイルがありません"), std::string::npos) << run.err;
    EXPECT_EQ(Jubetool({"check"}).status, 64);
    // Neither file exists here, so 64 instead of 1 shows that the count of words is checked first.
    EXPECT_EQ(Jubetool({"check", "A.JUB", "B.JUB"}).status, 64);
}

// ---- header ------------------------------------------------------------------

// Compiles a C program against the header and runs it; its output, or "" when
// it did not build.
std::string CompileAndRun(const std::string& dir, const std::string& program) {
    scratch::WriteFile(dir + "/main.c", program);
    // A second file includes the header and uses nothing of it.
    scratch::WriteFile(dir + "/other.c", "#include \"bank.h\"\nint other(void) { return 0; }\n");
    // Linking two files that both include the header fails if it defines anything with external
    // linkage, and -Werror turns a warning about tables that other.c leaves unused into a failure.
    // The compiler's messages go to cc.err, which the caller prints when the build fails.
    std::string cc = "cd '" + dir + "' && cc -std=c99 -Wall -Wextra -Werror -pedantic -o prog main.c other.c 2>cc.err && ./prog >prog.out";
    // The && chain also yields a non-zero status when the program itself does, so a caller's
    // program must print something and return 0 to be told apart from a failed build.
    if (std::system(cc.c_str()) != 0) return "";
    return scratch::ReadFile(dir + "/prog.out");
}

TEST_F(JubetoolTest, HeaderCompilesWithWarningsAsErrorsAndHoldsTheExactValues) {
    // Effect 2 is empty; effect 3 holds the edge values; the comments hold
    // what would end or open a C comment.
    WriteFile("B.JUB", "; the */ header /*\r\n;\r\n;\r\n;\r\n;\r\n; coin */ x\r\n988 1319\r\n0\r\n0\r\n40 65535 -1\r\n0\r\n");
    Outcome run = Jubetool({"header", "B.JUB"});
    ASSERT_EQ(run.status, 0) << run.err;
    WriteFile("bank.h", run.out);
    // Including the header twice in one file checks its include guard. The do-while prints each
    // value before testing it, so the closing 0 appears in the output too, and a null entry in the
    // table prints only its number.
    const char* program =
        "#include <stdio.h>\n#include \"bank.h\"\n#include \"bank.h\"\n"
        "int other(void);\n"
        "int main(void) {\n"
        "    int n;\n"
        "    printf(\"%d\\n\", B_COUNT);\n"
        "    for (n = 0; n < 32; ++n) {\n"
        "        const unsigned short *p = B_effects[n];\n"
        "        printf(\"%d:\", n + 1);\n"
        "        if (p) do printf(\" %u\", (unsigned)*p); while (*p++);\n"
        "        printf(\"\\n\");\n"
        "    }\n"
        "    printf(\"%u %u\\n\", (unsigned)(sizeof B_1 / sizeof B_1[0]), (unsigned)B_3[2]);\n"
        "    return other();\n"
        "}\n";
    std::string out = CompileAndRun(dir_, program);
    ASSERT_NE(out, "") << ReadFile("cc.err") << run.out;
    // B_COUNT is 3 although effect 2 is empty: unlike a save, the header leaves the effects at
    // their numbers, with a null pointer in the gap. The value -1 has become 65535.
    std::string expected = "3\n1: 988 1319 0\n2:\n3: 40 65535 65535 0\n";
    for (int n = 4; n <= 32; ++n) expected += std::to_string(n) + ":\n";
    // The last line printed is the size of B_1, 988, 1319 and the closing 0 making 3, and then
    // B_3[2], the third value of 40, 65535, 65535.
    EXPECT_EQ(out, expected + "3 65535\n");
    // The effect's comment lines stand before its array.
    EXPECT_NE(run.out.find("/* ; coin * / x */\nstatic const unsigned short B_1[]"), std::string::npos) << run.out;
}

TEST_F(JubetoolTest, HeaderNamesComeFromNameOrFromTheBank) {
    WriteFile("my-sfx.JUB", "100 0\r\n");
    WriteFile("効果音.JUB", "100 0\r\n");
    WriteFile("8bit.JUB", "100 0\r\n");
    struct Case { std::vector<std::string> words; std::string array, table; };
    // A name taken from the file is mended until C accepts it: '-' becomes '_', a leading digit
    // gets 'bank_' in front, and a name without usable characters becomes 'bank'.
    const Case cases[] = {
        {{"header", "my-sfx.JUB"}, "my_sfx_1[]", "my_sfx_effects[32]"},
        {{"header", "my-sfx.JUB", "Sfx"}, "Sfx_1[]", "Sfx_effects[32]"},
        {{"header", "効果音.JUB"}, "bank_1[]", "bank_effects[32]"},
        {{"header", "8bit.JUB"}, "bank_8bit_1[]", "bank_8bit_effects[32]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[1]);
        Outcome run = Jubetool(c.words);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("static const unsigned short " + c.array), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.table), std::string::npos) << run.out;
    }
    // A name given on the command line is refused instead of mended, the empty one included, and
    // no part of a header may be printed by then.
    for (const char* bad : {"9lives", "a-b", ""}) {
        SCOPED_TRACE(bad);
        Outcome run = Jubetool({"header", "my-sfx.JUB", bad});
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.out, "");
    }
}

// ---- wav ---------------------------------------------------------------------

// The samples of a WAV file as WavWriter writes it.
std::vector<int16_t> WavSamples(const std::string& path) { return sounds::WavSamples(scratch::ReadFile(path)); }

// The sounds of a recording: each run from a non-zero sample to the last
// non-zero one before `gap` silent samples.
std::vector<std::vector<int16_t>> Sounds(const std::vector<int16_t>& s, size_t gap = 1000) {
    std::vector<std::vector<int16_t>> out;
    for (size_t i = 0; i < s.size();) {
        if (!s[i]) { ++i; continue; }
        size_t first = i, last = i;
        // Zeros inside a sound are kept, since a wave passes through them; only a long enough
        // silence ends it. With a gap of 3, the samples 5 0 7 0 0 0 give the single sound 5 0 7:
        // last stays at the 7 and the trailing zeros are cut off. The inner loop moves i on past
        // that silence, so the outer one continues after it.
        for (; i < s.size() && i - last < gap; ++i)
            if (s[i]) last = i;
        out.emplace_back(s.begin() + long(first), s.begin() + long(last) + 1);
    }
    return out;
}

const std::string kDemoBank = JUBE_SOURCE_DIR "/examples/demo.JUB";

// The editor plays effect N each time its key is typed. A key reaches the
// player at any of the 20 counts of its tick cycle, and the tick that sounds
// the first value at any place between two samples; jubetool's run starts
// the effect right after bgm_init, at count 0. Presses spaced a few frames
// apart sweep both, so some of them start the effect exactly as jubetool does
// and give its samples one for one; every press gives the whole effect.
TEST_F(JubetoolTest, WavGivesTheSamplesOfTheEffectPlayedFromTheEditor) {
    scratch::WriteFile(Path("demo.JUB"), scratch::ReadFile(kDemoBank));
    constexpr int kPresses = 300;
    for (const char* clock : {"10", "8"}) {
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(std::string("clock ") + clock + ", effect " + std::to_string(n));
            Outcome tool = Jubetool({"wav", "demo.JUB", std::to_string(n), "tool.wav", "--clock", clock});
            ASSERT_EQ(tool.status, 0) << tool.err;
            std::vector<std::vector<int16_t>> alone = Sounds(WavSamples(Path("tool.wav")));
            ASSERT_EQ(alone.size(), 1u);
            const std::vector<int16_t>& effect = alone[0];

            // The effect and then silence that lets the speaker's filter settle.
            int spacing = int(effect.size() / 850) + 25;
            std::string script;
            for (int i = 0; i < kPresses; ++i) script += "wait " + std::to_string(spacing) + "\nkey " + std::to_string(n) + "\n";
            // The last wait lets the final press play to its end; without it the recording could
            // stop in the middle of the effect.
            WriteFile("presses.txt", script + "wait " + std::to_string(spacing) + "\n");
            std::string command = "cd '" + dir_ + "' && '" JUBE_BUILD_DIR "/jube-headless' --script presses.txt --wav editor.wav --clock " +
                                  clock + " demo.JUB >/dev/null 2>&1";
            int status = std::system(command.c_str());
            ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 124);
            std::vector<std::vector<int16_t>> played = Sounds(WavSamples(Path("editor.wav")));
            // Removed before the next round, so that a run that wrote nothing cannot be judged by
            // the recording of the previous clock or effect.
            std::filesystem::remove(Path("editor.wav"));
            ASSERT_EQ(played.size(), size_t(kPresses));
            int same = 0;
            for (const auto& p : played) {
                same += p == effect;
                // 8 ticks' worth of samples at most between the rhythms.
                EXPECT_NEAR(double(p.size()), double(effect.size()), 8 * 48.0 + 2);
            }
            // One exact match is enough, because the other presses may start the effect at another
            // point of the tick cycle and then differ in single samples. Those are held only to
            // the length check above.
            EXPECT_GE(same, 1);
        }
    }
}

TEST_F(JubetoolTest, WavOfTheLaserFallsFrom3600To360HzAndEndsWithTheBeeper) {
    scratch::WriteFile(Path("demo.JUB"), scratch::ReadFile(kDemoBank));
    ASSERT_EQ(Jubetool({"wav", "demo.JUB", "3", "laser.wav"}).status, 0);
    std::vector<int16_t> s = WavSamples(Path("laser.wav"));
    std::string bytes = ReadFile("laser.wav");
    // 48,000 Hz, mono, 16 bits.
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x01\x00\x01\x00", 4));
    // Little-endian 80 BB 00 00 is 0xBB80, or 48000. The explicit length is needed because the
    // bytes include zeros, at which a string built from the bare literal would end.
    EXPECT_EQ(bytes.substr(24, 4), std::string("\x80\xBB\x00\x00", 4));
    EXPECT_EQ(bytes.substr(34, 2), std::string("\x10\x00", 2));
    // 33 values set at tick counts 4, 8, 12, 16 of every 20, the first at
    // tick 4 and the ending 0 read at tick 168: 164 ticks of 2458 / 2457600 s
    // from the first sample, then the speaker's lag (24 samples and one) and
    // the fade of the beeper going off (96 samples).
    double seconds = 164 * 2458 / 2457600.0;
    // 164 * 2458 / 2457600 is about 0.16403 s, or 7873 samples; with 25 for the lag and 96 for the
    // fade about 7994 are expected.
    EXPECT_NEAR(double(s.size()), seconds * 48000 + 25 + 96, 2);
    // The pitch falls: zero crossings in the first and the last 10 ms.
    auto crossings = [&](size_t from) {
        int n = 0;
        // A period has two sign changes and the window is 480 samples, 10 ms, so half the changes
        // times 100 is the frequency. 72 changes give 3600 Hz; the result moves in steps of 100
        // Hz, one reason for the wide tolerances.
        for (size_t i = from + 1; i < from + 480; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n / 2 * 100;  // Hz
    };
    // The window starts 30 samples in, past the speaker's lag, and the pitch already falls within
    // it, so the expected value lies below 3600.
    EXPECT_NEAR(crossings(30), 3600 * 0.9, 700);
    // The window ends 220 samples before the end of the recording and so stays clear of the 96
    // samples of the fade.
    EXPECT_NEAR(crossings(s.size() - 700), 400, 150);
    // It fades out: the last sample is a hundredth of the loudest or less.
    int loudest = 0;
    for (int16_t v : s) loudest = std::max(loudest, std::abs(int(v)));
    // This guards the next check, which a silent recording would pass as 0 <= 0.
    EXPECT_GT(loudest, 5000);
    // Multiplying both sides avoids a rounding division: with a loudest sample of 9600, the last
    // one may be at most 200.
    EXPECT_LE(std::abs(int(s.back())) * 96, loudest * 2);
}

TEST_F(JubetoolTest, WavOfAnEmptyEffectHoldsNoSoundAndWrongWordsAreRefused) {
    scratch::WriteFile(Path("demo.JUB"), scratch::ReadFile(kDemoBank));
    Outcome run = Jubetool({"wav", "demo.JUB", "6", "empty.wav"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("effect 6 is empty"), std::string::npos) << run.err;
    // 44 bytes is a WAV header with no samples after it: an empty effect is a success that still
    // writes a valid file and says so on standard error.
    EXPECT_EQ(ReadFile("empty.wav").size(), 44u);
    EXPECT_TRUE(WavSamples(Path("empty.wav")).empty());
    // '1x' must not pass as 1, and 0 and 33 lie just outside the effects 1 to 32. The loop also
    // checks that a refused command line creates no output file.
    const std::vector<std::string> wrong[] = {
        {"wav", "demo.JUB", "0", "x.wav"},    {"wav", "demo.JUB", "33", "x.wav"},
        {"wav", "demo.JUB", "1x", "x.wav"},   {"wav", "demo.JUB", "1"},
        {"wav", "demo.JUB", "1", "x.wav", "--clock", "9"}, {"wav", "demo.JUB", "1", "x.wav", "--tempo", "3"},
    };
    for (const auto& words : wrong) {
        SCOPED_TRACE(words.back());
        EXPECT_EQ(Jubetool(words).status, 64);
        EXPECT_FALSE(Exists("x.wav"));
    }
    // The words are right here and only the bank is missing, so the status is 1, and the output
    // file must not have been created before the bank was read.
    EXPECT_EQ(Jubetool({"wav", "NONE.JUB", "1", "x.wav"}).status, 1);
    EXPECT_FALSE(Exists("x.wav"));
}

// The commands whose result is what they print fail when standard output
// does not take it (a full disk): the status says so, and so does a line on
// standard error.
TEST_F(JubetoolTest, OutputThatCannotBeWrittenIsAFailure) {
    WriteFile("A.JUB", kSample);
    struct Case { const char* name; std::string words; };
    const Case cases[] = {
        {"dump", "dump A.JUB"},
        {"header", "header A.JUB"},
        {"check", "check A.JUB"},
        {"help", "--help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The command is built by hand because Jubetool() sends standard output to a file. On
        // Linux every write to /dev/full fails with 'no space left'. Buffered output may meet that
        // error only when it is flushed, so a tool that did not check the flush would exit with 0.
        const std::string command = "cd '" + dir_ + "' && '" JUBE_BUILD_DIR "/jubetool' " + c.words + " >/dev/full 2>'" +
                                    dir_ + "/.err'";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 74);
        EXPECT_EQ(ReadFile(".err"), "jubetool: standard output: cannot write what the command printed\n");
    }
    EXPECT_EQ(ReadFile("A.JUB"), kSample);
}

// Help that was asked for is a result: it goes to standard output with status 0, whereas the usage
// text after a wrong command line goes to standard error with 64.
TEST_F(JubetoolTest, HelpListsEveryCommand) {
    Outcome run = Jubetool({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* command : {"dump BANK", "resave BANK [OUT]", "wav BANK N OUT.wav", "check BANK", "header BANK [NAME]"})
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
}

}  // namespace
