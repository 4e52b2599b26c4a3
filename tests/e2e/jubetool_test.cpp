// jubetool as a user runs it: dump and resave, exit statuses and messages.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scratch.h"

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

class JubetoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        dir_ = scratch_.path();
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void WriteFile(const std::string& name, const std::string& bytes) const { scratch::WriteFile(Path(name), bytes); }
    std::string ReadFile(const std::string& name) const { return scratch::ReadFile(Path(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    // Runs jubetool with these words in the test directory.
    Outcome Jubetool(const std::vector<std::string>& words) const {
        std::string command = "cd '" + dir_ + "' && '" JUBE_BUILD_DIR "/jubetool'";
        for (const auto& w : words) command += " '" + w + "'";
        command += " >'" + dir_ + "/.out' 2>'" + dir_ + "/.err'";
        int status = std::system(command.c_str());
        Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(".out"), ReadFile(".err")};
        std::filesystem::remove(Path(".out"));
        std::filesystem::remove(Path(".err"));
        return run;
    }

    scratch::Dir scratch_{"jubetool"};
    std::string dir_;
};

std::string EmptyArrays(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += ", []";
    return s;
}

const char kSample[] =
    ";\r\n; SAMPLE.JUB for bgmlib\r\n;\r\n;\r\n;\r\n"
    ";\r\n; No.1\r\n;\r\n880\r\n440\r\n0\r\n\r\n"
    ";\r\n; No.2\r\n;\r\n500\r\n0\r\n\r\n";

TEST_F(JubetoolTest, DumpPrintsTheBankAsJson) {
    WriteFile("SAMPLE.JUB", kSample);
    Outcome run = Jubetool({"dump", "SAMPLE.JUB"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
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
    EXPECT_NE(run.out.find("[\"; 爆発 \\\"q\\\"\\t\xEF\xBF\xBD\"]"), std::string::npos) << run.out;
}

struct FailureCase {
    const char* name;
    std::vector<std::string> words;
    int status;
    std::string message;
};

TEST_F(JubetoolTest, FailuresExitWithTheResultAndItsMessage) {
    std::string many;
    for (int e = 0; e < 33; ++e) many += "100\r\n0\r\n";
    WriteFile("MANY.JUB", many);
    WriteFile("A.JUB", kSample);
    WriteFile("A.BAK", "old");
    chmod(Path("A.BAK").c_str(), 0444);
    std::filesystem::create_directory(Path("DIR.JUB"));
    WriteFile("X.BAK", kSample);
    WriteFile("X.$$$", "the user's");
    const FailureCase cases[] = {
        {"a missing bank", {"dump", "NONE.JUB"}, 1, "指定されたファイルがありません"},
        {"a directory", {"dump", "DIR.JUB"}, 1, "指定されたファイルがありません"},
        {"too many effects", {"dump", "MANY.JUB"}, 4, "データが設定出来ませんでした"},
        {"a read-only backup", {"resave", "A.JUB"}, 1, "指定されたファイルが削除できません"},
        {"a file in the way of the old file", {"resave", "X.BAK"}, 2,
         "jubetool: 指定されたファイル名が変更できません\njubetool: X.$$$ が既にあります\n"},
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
    EXPECT_EQ(ReadFile("A.JUB"), kSample);
    EXPECT_EQ(ReadFile("A.BAK"), "old");
    EXPECT_EQ(ReadFile("X.BAK"), kSample);
    EXPECT_EQ(ReadFile("X.$$$"), "the user's");
}

TEST_F(JubetoolTest, ResaveKeepsABackupAndWritesTheEditorsFile) {
    WriteFile("A.JUB", "100 200\r\n0\r\n");
    Outcome run = Jubetool({"resave", "A.JUB"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile("A.BAK"), "100 200\r\n0\r\n");
    EXPECT_EQ(ReadFile("A.JUB"), ";\r\n; A.JUB for bgmlib\r\n;\r\n;\r\n;\r\n;\r\n; No.1\r\n;\r\n100\r\n200\r\n0\r\n\r\n");
    // The editor's own file comes back byte for byte.
    run = Jubetool({"resave", "A.JUB"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile("A.BAK"), ReadFile("A.JUB"));
}

TEST_F(JubetoolTest, ResaveToAnotherNameLeavesTheBankAlone) {
    WriteFile("A.JUB", "100\r\n0\r\n");
    Outcome run = Jubetool({"resave", "A.JUB", "効果音.JUB"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile("A.JUB"), "100\r\n0\r\n");
    EXPECT_FALSE(Exists("A.BAK"));
    EXPECT_FALSE(Exists("効果音.BAK"));
    // The header names the new file, in Shift-JIS.
    std::string header = ";\r\n; \x8c\xf8\x89\xca\x89\xb9.JUB for bgmlib\r\n";
    EXPECT_EQ(ReadFile("効果音.JUB").substr(0, header.size()), header);
}

}  // namespace
