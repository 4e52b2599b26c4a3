// Bad command lines through jube-headless: bank names of 127 and 300 bytes,
// a directory named like a bank, banks that cannot be read, and binary
// files named *.JUB. Each gives its message, or a bank the editor can work
// on, and no crash; nothing is written that the user did not save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/random_session/random_session.h"
#include "tests/scratch.h"
#include "tests/state_json.h"
#include "tests/unprivileged.h"

namespace fs = std::filesystem;

namespace {

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";
const std::string kPatterns = JUBE_BUILD_DIR "/jube.BFT";

// The save dialog saving under the bank's own name (its row 0).
const char kSave[] = "click 40 224\nwait 5\nmove 100 259\nwait 2\nclick 100 259\nwait 10\n";

struct Result {
    int status = -1;
    std::string out, err;
    state_json::Json state;
    std::vector<std::string> rows;  // the text screen, blanks in front taken off

    bool Shows(const std::string& text) const {
        return std::find(rows.begin(), rows.end(), text) != rows.end();
    }
};

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        ASSERT_TRUE(fs::exists(kHost)) << kHost;
        ASSERT_TRUE(fs::exists(kPatterns)) << kPatterns;
    }

    // The editor on `word` with a script; the run ends by the limit, so the
    // state shows the text screen as the editor left it.
    // As the unprivileged user (tests/unprivileged.h) when `asUser`.
    Result Run(const std::string& word, const std::string& script = "wait 5\n", int limit = 60, bool asUser = false) {
        scratch::WriteFile(Path("script.txt"), script);
        fs::remove(Path("state.json"));
        const std::string cmd = headless_run::InDir(
            dir_.path(), headless_run::ScriptCommand(kHost, {"--state", "state.json", "--limit", std::to_string(limit), "--", word}));
        int status;
        if (asUser) {
            unprivileged::HandOver(dir_.path());
            status = unprivileged::System(cmd);
        } else {
            status = headless_run::ExitStatus(std::system(cmd.c_str()));
        }
        const headless_run::Result run = headless_run::Ended(dir_.path(), status);
        Result r;
        r.status = run.status;
        r.out = run.out;
        r.err = run.err;
        r.state = state_json::Read(scratch::ReadFile(Path("state.json")));
        r.rows = state_json::TextRows(r.state);
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        return r;
    }
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
    // The names in the directory but the run's own files, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path())) {
            std::string n = e.path().filename().string();
            if (n != "script.txt" && n != "state.json" && n != "out.txt" && n != "err.txt") names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    scratch::Dir dir_{"jube-command-line"};
};

// The longest name the bank holds: a new bank under it, saved twice, the
// second time keeping the first as its backup; without an extension its
// backup name is 131 bytes long.
TEST_F(CommandLineTest, ABankNameOf127BytesIsANewBankThatSavesWithItsBackup) {
    for (const std::string& name : {std::string(123, 'N') + ".JUB", std::string(127, 'M')}) {
        SCOPED_TRACE(name.size());
        ASSERT_EQ(name.size(), 127u);
        Result r = Run(name);
        EXPECT_EQ(r.status, 124);
        EXPECT_EQ(r.state["bankFileName"].text, name);
        EXPECT_EQ(r.state["effectCount"].number, 0);
        EXPECT_TRUE(Names().empty());

        r = Run(name, std::string("wait 5\n") + kSave + kSave, 150);
        EXPECT_EQ(r.status, 124);
        const std::string backup = name.substr(0, name.rfind(".JUB") == 123 ? 123 : 127) + ".BAK";
        std::vector<std::string> both = {backup, name};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(Names(), both);
        EXPECT_EQ(r.rows[23], "");
        const std::string saved = scratch::ReadFile(Path(name));
        EXPECT_EQ(saved.substr(0, 5), ";\r\n; ");
        EXPECT_EQ(scratch::ReadFile(Path(backup)), saved);
        fs::remove(Path(name));
        fs::remove(Path(backup));
    }
}

TEST_F(CommandLineTest, ABankNameOf300BytesStopsTheProgramWithItsMessage) {
    Result r = Run(std::string(296, 'L') + ".JUB");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Bank file name too long (127 bytes at most).\r\n"), std::string::npos) << r.out;
    EXPECT_TRUE(Names().empty());
}

// A directory is no file to load: the editor starts on a new bank under its
// name, and a save says that the file cannot be created, with the
// directory left as it was.
TEST_F(CommandLineTest, ADirectoryNamedLikeABankIsNoBankAndCannotBeSavedOver) {
    ASSERT_TRUE(fs::create_directory(Path("D.JUB")));
    scratch::WriteFile(Path("D.JUB/INSIDE.JUB"), "100\n0\n");
    Result r = Run("D.JUB");
    EXPECT_EQ(r.status, 124);
    EXPECT_EQ(r.state["bankFileName"].text, "D.JUB");
    EXPECT_EQ(r.state["effectCount"].number, 0);

    r = Run("D.JUB", std::string("wait 5\n") + kSave, 120);
    EXPECT_EQ(r.status, 124);
    EXPECT_TRUE(r.Shows("指定されたファイルが作成できません")) << r.rows[23];
    EXPECT_TRUE(r.Shows("JUB ファイルがセーブできません。")) << r.rows[24];
    EXPECT_EQ(Names(), std::vector<std::string>{"D.JUB"});
    EXPECT_TRUE(fs::is_directory(Path("D.JUB")));
    EXPECT_EQ(scratch::ReadFile(Path("D.JUB/INSIDE.JUB")), "100\n0\n");
}

// A bank whose reading fails (a file of the system that cannot be read from
// its start): the load's messages, the bank empty, and the program waits for
// a key to end.
TEST_F(CommandLineTest, ABankThatCannotBeReadSaysSoAndTheProgramEnds) {
    ASSERT_EQ(symlink("/proc/self/mem", Path("BAD.JUB").c_str()), 0);
    Result r = Run("BAD.JUB");
    EXPECT_EQ(r.status, 124);
    EXPECT_TRUE(r.Shows("データが設定出来ませんでした"));
    EXPECT_EQ(r.rows[3], "JUB ファイルがオープンできません。");
    EXPECT_EQ(r.state["effectCount"].number, 0);
    // A key ends the program through its shut-down.
    EXPECT_EQ(Run("BAD.JUB", "wait 5\nkey x\nwait 5\n").status, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"BAD.JUB"});
}

// A bank the user may not read (mode 000, or 200: it may be written) is no
// new bank: the start-up says that the file cannot be read and waits for a
// key to end; a save tried meanwhile writes nothing. The editor runs as a
// user whom file modes bind, also when the suite runs as root.
TEST_F(CommandLineTest, ABankWithoutReadPermissionIsNotWrittenOver) {
    for (mode_t mode : {0000, 0200}) {
        SCOPED_TRACE(mode);
        scratch::WriteFile(Path("LOCKED.JUB"), "100\n0\n");
        unprivileged::HandOver(dir_.path());
        ASSERT_EQ(chmod(Path("LOCKED.JUB").c_str(), mode), 0);
        Result r = Run("LOCKED.JUB", std::string("wait 5\n") + kSave, 120, true);
        EXPECT_EQ(r.status, 124);
        EXPECT_EQ(r.state["effectCount"].number, 0);
        EXPECT_TRUE(r.Shows("指定されたファイルが読み込めません")) << r.rows[23];
        EXPECT_EQ(r.rows[24], "LOCKED.JUB");
        EXPECT_EQ(r.rows[3], "JUB ファイルがオープンできません。");
        struct stat st;
        ASSERT_EQ(stat(Path("LOCKED.JUB").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
        chmod(Path("LOCKED.JUB").c_str(), 0600);
        EXPECT_EQ(scratch::ReadFile(Path("LOCKED.JUB")), "100\n0\n");
        EXPECT_EQ(Names(), std::vector<std::string>{"LOCKED.JUB"});
    }
}

// Binary files named like banks: the pattern file, a program, and bytes
// that make more effects than the bank holds. Each loads as the reader takes
// it, or says that it could not be set, with the bank's invariants whole.
TEST_F(CommandLineTest, BinaryFilesNamedLikeBanksLoadOrSaySoWithTheBankWhole) {
    std::string many;
    for (int i = 0; i < 40; ++i) many += std::string("\x01\x00\xff\xfe\n7 0\n", 10);
    const std::pair<std::string, std::string> files[] = {
        {"PATTERN.JUB", scratch::ReadFile(kPatterns)},
        {"PROGRAM.JUB", scratch::ReadFile(kHost)},
        {"MANY.JUB", many},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        scratch::WriteFile(Path(name), bytes);
        Result r = Run(name);
        EXPECT_EQ(r.status, 124);
        EXPECT_EQ(random_session::CheckState(scratch::ReadFile(Path("state.json"))), "");
        if (name == "MANY.JUB") {
            EXPECT_TRUE(r.Shows("データが設定出来ませんでした"));
            EXPECT_EQ(r.state["effectCount"].number, 0);
        } else {
            EXPECT_EQ(r.rows[3], "");
        }
        EXPECT_EQ(scratch::ReadFile(Path(name)), bytes);
        fs::remove(Path(name));
        EXPECT_TRUE(Names().empty());
    }
}

}  // namespace
