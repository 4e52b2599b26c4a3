// The editor in English (-e) through the headless host: the message rows of
// failed saves and loads and the lines of the quit question and the load
// list, each beside the same run without -e, which shows the original's
// Shift-JIS texts; the start-up's errors on standard output; reviewed
// screenshots of the load list and the version window.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/pictures.h"
#include "tests/scratch.h"
#include "tests/state_json.h"

namespace fs = std::filesystem;

namespace {

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";

const std::string kBankA = "; bank A\r\n100\r\n200\r\n0\r\n";
const std::string kOlderBackup = "; older\r\n300\r\n0\r\n";
// 33 effects: one more than the bank holds.
const std::string kTooMany = [] {
    std::string t;
    for (int i = 0; i < 33; ++i) t += "1000\r\n0\r\n";
    return t;
}();

const std::string kSettle = "wait 5\n";
const std::string kSaveRow0 = "click 40 224\nwait 5\nmove 100 259\nwait 2\nclick 100 259\nwait 10\n";
const std::string kStroke = "click 200 150\nwait 2\nclick 260 120\nwait 3\n";
const std::string kOpenLoad = "click 16 224\nwait 10\n";
const std::string kAsk = "key ESC\nwait 5\n";

using Rows = std::map<int, std::string>;  // text rows by number, blanks in front taken off

struct Case {
    const char* name;
    std::map<std::string, std::string> files = {};  // the directory before the run
    std::string bank;                               // the editor's bank word
    std::string faults = "";                        // --fail's value, "" for none
    std::string script;
    Rows english, japanese;  // what rows 3 and 22-24 show at the end
};

const Case kCases[] = {
    {.name = "a save whose file cannot be created",
     .files = {{"A.JUB", kBankA}},
     .bank = "A.JUB",
     .faults = "create:1",
     .script = kSettle + kSaveRow0,
     .english = {{23, "Cannot create the file"}, {24, "Cannot save the JUB file."}},
     .japanese = {{23, "指定されたファイルが作成できません"}, {24, "JUB ファイルがセーブできません。"}}},
    {.name = "a save whose old backup cannot be deleted",
     .files = {{"A.JUB", kBankA}, {"A.BAK", kOlderBackup}},
     .bank = "A.JUB",
     .faults = "delete:1",
     .script = kSettle + kSaveRow0,
     .english = {{23, "Cannot delete the old backup"}, {24, "Cannot save the JUB file."}},
     .japanese = {{23, "指定されたファイルが削除できません"}, {24, "JUB ファイルがセーブできません。"}}},
    {.name = "a save whose file cannot take the backup name",
     .files = {{"A.JUB", kBankA}},
     .bank = "A.JUB",
     .faults = "rename:1",
     .script = kSettle + kSaveRow0,
     .english = {{23, "Cannot give the file its backup name"}, {24, "Cannot save the JUB file."}},
     .japanese = {{23, "指定されたファイル名が変更できません"}, {24, "JUB ファイルがセーブできません。"}}},
    // The write fails, and so does the rename that would put the old file back.
    {.name = "a failed write that leaves the old file as the backup",
     .files = {{"A.JUB", kBankA}},
     .bank = "A.JUB",
     .faults = "write:1,rename:2",
     .script = kSettle + kSaveRow0,
     .english = {{22, "The old file is kept in A.BAK"}, {23, "Cannot write the file"}, {24, "Cannot save the JUB file."}},
     .japanese = {{22, "元のファイルは A.BAK に残っています"},
                  {23, "ファイルに書き込めません"},
                  {24, "JUB ファイルがセーブできません。"}}},
    {.name = "a bank of 33 effects named on the command line",
     .files = {{"MANY.JUB", kTooMany}},
     .bank = "MANY.JUB",
     .script = kSettle,
     .english = {{3, "Cannot open the JUB file."}, {23, "Cannot read all the data"}},
     .japanese = {{3, "JUB ファイルがオープンできません。"}, {23, "データが設定出来ませんでした"}}},
    {.name = "a bank that cannot be opened",
     .files = {{"A.JUB", kBankA}},
     .bank = "A.JUB",
     .faults = "open:1",
     .script = kSettle,
     .english = {{3, "Cannot open the JUB file."}, {23, ":Cannot open the file"}, {24, "A.JUB"}},
     .japanese = {{3, "JUB ファイルがオープンできません。"}, {23, ":ファイルがオープン出来ません"}, {24, "A.JUB"}}},
    {.name = "the quit question with unsaved changes",
     .bank = "NEW.JUB",
     .script = kSettle + kStroke + kAsk,
     .english = {{24, "Changes are not saved"}},
     .japanese = {{24, "変更が保存されていません"}}},
    {.name = "the quit question answered no",
     .bank = "NEW.JUB",
     .script = kSettle + kStroke + kAsk + "key n\nwait 5\n",
     .english = {{24, ""}},
     .japanese = {{24, ""}}},
    {.name = "the load list with unsaved changes",
     .files = {{"A.JUB", kBankA}},
     .bank = "NEW.JUB",
     .script = kSettle + kStroke + kOpenLoad,
     .english = {{24, "Loading another file loses the unsaved changes"}},
     .japanese = {{24, "別のファイルを読み込むと保存していない変更は失われます"}}},
};

struct Outcome {
    int status = -1;
    std::vector<std::string> rows;
};

// The case run once in a directory of its own, with `switchWord` ("-e",
// another spelling, or "" for none) after the bank.
Outcome RunCase(const Case& c, const std::string& switchWord) {
    scratch::Dir dir("jube-english");
    Outcome r;
    if (!dir.ok()) return r;
    for (const auto& [name, bytes] : c.files) scratch::WriteFile(fs::path(dir.path()) / name, bytes);
    std::vector<std::string> words = {"--state", "state.json", "--limit", "200"};
    if (!c.faults.empty()) words.insert(words.end(), {"--fail", c.faults});
    words.insert(words.end(), {"--", c.bank});
    if (!switchWord.empty()) words.push_back(switchWord);
    const headless_run::Result run = headless_run::RunScript(dir.path(), kHost, c.script, words);
    r.status = run.status;
    r.rows = state_json::TextRows(state_json::Read(scratch::ReadFile(fs::path(dir.path()) / "state.json")));
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    return r;
}

TEST(English, MessageRowsTellFailuresAndUnsavedChangesInEnglishOnlyWithE) {
    ASSERT_TRUE(fs::exists(kHost)) << kHost;
    for (const Case& c : kCases)
        for (bool english : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (english ? ", -e" : ", without -e"));
            const Outcome r = RunCase(c, english ? "-e" : "");
            ASSERT_EQ(r.rows.size(), 25u);
            EXPECT_EQ(r.status, 124) << "the editor still runs at the limit";
            for (const auto& [row, text] : english ? c.english : c.japanese) EXPECT_EQ(r.rows[size_t(row)], text) << row;
        }
}

// The switch read as -n is: any case, after '-' or '/'.
TEST(English, TheSwitchIsReadInAnyCaseAfterADashOrASlash) {
    for (const char* word : {"-E", "/e", "/E"}) {
        SCOPED_TRACE(word);
        const Outcome r = RunCase(kCases[0], word);
        ASSERT_EQ(r.rows.size(), 25u);
        EXPECT_EQ(r.rows[24], "Cannot save the JUB file.");
    }
}

// Reviewed screenshots: the load list of a folder without banks while the
// bank has unsaved changes (the list's message, row 24 and the title bar in
// English), and the version window.
TEST(English, TheLoadListAndTheVersionWindowAsReviewed) {
    struct Shot {
        const char* golden;
        std::string script;
    };
    const Shot shots[] = {
        {"english_load_list", kSettle + kStroke + kOpenLoad},
        {"english_version_window", kSettle + "move 300 150\nwait 2\nclick 300 150 right\nwait 10\n"},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.golden);
        scratch::Dir dir("jube-english");
        ASSERT_TRUE(dir.ok());
        const fs::path shot = fs::path(dir.path()) / "shot.png";
        const headless_run::Result r =
            headless_run::RunScript(dir.path(), kHost, s.script, {"--limit", "200", "--shot", shot.string(), "--", "NEW.JUB", "-e"});
        ASSERT_EQ(r.status, 124) << r.err;
        EXPECT_EQ(pictures::AgainstGolden(shot, s.golden), "");
    }
}

// A failed start-up says why in English on standard output and names the
// file it is about; without -e the original's lines stand.
TEST(English, AFailedStartUpSaysWhyInEnglish) {
    const std::string patterns = fs::canonical(JUBE_BUILD_DIR "/jube.BFT").string();
    const std::string longName(200, 'A');
    const std::string waits = "\r\n\r\n<hit any key>\r\n";
    struct Start {
        std::vector<std::string> words;
        int status;
        std::string english, original;  // what standard output tells
    };
    const Start starts[] = {
        {{"--pool", "4000"}, 0, "Cannot use the pattern file " + patterns + " (BFNT+ file error)" + waits,
         "BFNT+ file error !!" + waits},
        {{"--pool", "30000"}, 0, "Cannot start the sound player (bgm_init error)" + waits, "bgm_init error !!" + waits},
        {{"--", longName}, 1, "Bank file name too long (127 bytes at most): " + longName + "\r\n",
         "Bank file name too long (127 bytes at most).\r\n"},
    };
    for (const Start& s : starts)
        for (bool english : {true, false}) {
            SCOPED_TRACE(s.words[1].substr(0, 8) + (english ? ", -e" : ", without -e"));
            scratch::Dir dir("jube-english");
            ASSERT_TRUE(dir.ok());
            std::vector<std::string> words = {"--limit", "50"};
            words.insert(words.end(), s.words.begin(), s.words.end());
            if (english) words.push_back("-e");
            const headless_run::Result r = headless_run::RunScript(dir.path(), kHost, "wait 5\nkey a\n", words);
            EXPECT_EQ(r.status, s.status);
            EXPECT_NE(r.out.find(english ? s.english : s.original), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find(english ? s.original : s.english), std::string::npos) << r.out;
        }
}

}  // namespace
