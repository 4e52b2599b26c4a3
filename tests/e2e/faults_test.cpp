// Faults injected into the kit through the headless host (--fail KIND:N):
// every call that a fault can strike in the start-up, a save, a load and the
// opening of each dialog's window fails in turn, one run each. Each run must
// end by the limit (the editor still running), with no sanitizer report and
// no pointer left hidden at a poll of the main loop, the right message on the text screen or
// standard output, the bank in memory as it was unless the operation
// succeeded, and on disk the new file whole or the old one intact under its
// own name or the backup name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/headless_run.h"
#include "tests/scratch.h"
#include "tests/state_json.h"

namespace fs = std::filesystem;

namespace {

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";
const std::string kPatterns = JUBE_BUILD_DIR "/jube.BFT";

// ---- The state's JSON ---------------------------------------------------------

using state_json::Raw;

int Number(const std::string& json, const std::string& name) { return state_json::Number(json, name); }

int KitCalls(const std::string& json, const std::string& kind) { return state_json::Number(state_json::Read(json)["kitCalls"][kind]); }

// The bank as the state gives it, the text and the pointer left out.
std::string BankPart(const std::string& json) {
    return state_json::Part(json, {"effectCount", "currentEffect", "bankFileName", "slots", "comments", "editBuffer", "undoBuffer"});
}

// ---- Runs -----------------------------------------------------------------------

using Files = std::map<std::string, std::string>;

std::string Get(const Files& files, const std::string& name) {
    auto f = files.find(name);
    return f == files.end() ? "<none>" : f->second;
}

struct Job {
    Files files;        // what the directory holds before the run
    std::string script;
    std::string faults;  // --fail's value, "" for none
    int limit = 150;
};

struct Outcome {
    Job job;
    int status = -1;
    std::string out, err, state;
    Files files;  // what the directory holds after the run
    std::vector<std::string> rows;

    bool Shows(const std::string& text) const {
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; });
    }
    std::string Row(int r) const {
        if (r >= int(rows.size())) return "";
        std::string s = rows[size_t(r)];
        return s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    }
};

constexpr const char* kOwnFiles[] = {"script.txt", "state.json", "out.txt", "err.txt"};

Outcome RunOne(const Job& job) {
    Outcome r;
    r.job = job;
    scratch::Dir dir("jube-faults");
    if (!dir.ok()) return r;
    const fs::path d = dir.path();
    for (const auto& [name, bytes] : job.files) scratch::WriteFile(d / name, bytes);
    std::vector<std::string> words = {"--state", "state.json", "--limit", std::to_string(job.limit)};
    if (!job.faults.empty()) words.insert(words.end(), {"--fail", job.faults});
    words.insert(words.end(), {"--", "A.JUB"});
    const headless_run::Result run = headless_run::RunScript(d, kHost, job.script, words);
    r.status = run.status;
    r.out = run.out;
    r.err = run.err;
    r.state = scratch::ReadFile(d / "state.json");
    r.rows = state_json::Strings(r.state, "textScreen");
    for (const auto& e : fs::directory_iterator(d)) {
        std::string name = e.path().filename().string();
        if (std::find(std::begin(kOwnFiles), std::end(kOwnFiles), name) == std::end(kOwnFiles))
            r.files[name] = scratch::ReadFile(e.path());
    }
    return r;
}

// The jobs run side by side, a few at a time.
std::vector<Outcome> RunAll(const std::vector<Job>& jobs) {
    std::vector<Outcome> runs(jobs.size());
    std::atomic<size_t> next{0};
    unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < n; ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < jobs.size();) runs[i] = RunOne(jobs[i]);
        });
    for (auto& t : workers) t.join();
    return runs;
}

// What every run must show, whatever failed: it was still running when the
// limit came, with no sanitizer report, no main-loop poll with the pointer hidden, and
// a state written.
void ExpectSurvived(const Outcome& r) {
    EXPECT_EQ(r.status, 124) << r.out << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(Number(r.state, "mainLoopPollsWithPointerHidden"), 0);
    EXPECT_FALSE(r.rows.empty());
}

// ---- The banks and messages ---------------------------------------------------------

// Effect 1, an empty effect 2 and effect 3, with LF line ends: a save writes
// other bytes and moves effect 3 down, so both show.
const std::string kBankA = "; bank A\n100\n200\n0\n0\n300\n0\n";
const std::string kBankB = "; bank B\n500\n600\n0\n";
const std::string kOlderBackup = "an older backup\n";

const char kWriteFailed[] = "ファイルに書き込めません";
const char kCannotDelete[] = "指定されたファイルが削除できません";
const char kCannotRename[] = "指定されたファイル名が変更できません";
const char kCannotCreate[] = "指定されたファイルが作成できません";
const char kCannotOpen[] = ":ファイルがオープン出来ません";
const char kCannotSet[] = "データが設定出来ませんでした";
const char kNotSaved[] = "JUB ファイルがセーブできません。";
const char kNotLoaded[] = "JUB ファイルがオープンできません。";
const char kNoWindow[] = "ウィンドウがオープンできません。";
const char kNoMemory[] = "メモリが取得出来ません";

// The places the scripts click: the load and save buttons, the save dialog's
// row 0 (the bank's own name) and row 1 (the keyboard), the load list's row 1.
const std::string kOpenLoad = "click 16 224\nwait 5\n";
const std::string kOpenSave = "click 40 224\nwait 5\n";
const std::string kSaveRow0 = "move 100 259\nwait 2\nclick 100 259\nwait 10\n";
const std::string kSaveRow1 = "move 100 279\nwait 2\nclick 100 279\nwait 5\n";
const std::string kLoadRow1 = "move 100 234\nwait 2\nclick 100 234\nwait 10\n";
const std::string kSettle = "wait 5\n";

class FaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kHost)) << kHost;
        ASSERT_TRUE(fs::exists(kPatterns)) << kPatterns;
    }
    static void TearDownTestSuite() {
        std::cout << "[ faults  ] " << walked_ << " injected faults walked, " << survived_ << " survived\n";
    }

    // A baseline run without faults, which must itself succeed.
    Outcome Baseline(const Job& job) {
        Outcome r = RunOne(job);
        ExpectSurvived(r);
        return r;
    }
    // Jobs for the calls n = from..to of a kind, on top of the job.
    static std::vector<Job> Walk(const Job& job, const std::string& kind, int from, int to) {
        std::vector<Job> jobs;
        for (int n = from; n <= to; ++n) {
            Job j = job;
            j.faults = kind + ":" + std::to_string(n);
            jobs.push_back(j);
        }
        return jobs;
    }
    // Runs the walk; each run that survived is counted.
    std::vector<Outcome> Walked(const std::vector<Job>& jobs) {
        std::vector<Outcome> runs = RunAll(jobs);
        for (const Outcome& r : runs) {
            SCOPED_TRACE(r.job.faults);
            int before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            ExpectSurvived(r);
            ++walked_;
            if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() == before)
                ++survived_;
        }
        return runs;
    }

    static int walked_, survived_;
};

int FaultsTest::walked_ = 0;
int FaultsTest::survived_ = 0;

// Start-up with A.JUB named: each pool allocation, the bank's open and each
// of its reads. A failed allocation ends the start-up with its message on
// standard output (the patterns, the player, the comment store) or is one
// the editor does without (the text screen kept for the exit); a failed
// open or read leaves the bank empty with the load's messages.
TEST_F(FaultsTest, EveryCallOfTheStartUpFailsInTurn) {
    Job job{{{"A.JUB", kBankA}}, kSettle, "", 60};
    Outcome base = Baseline(job);
    const int allocs = KitCalls(base.state, "alloc"), reads = KitCalls(base.state, "read");
    ASSERT_GT(allocs, 82);  // a pattern each, at least
    ASSERT_GT(reads, int(kBankA.size()));  // the end of the file too
    ASSERT_EQ(KitCalls(base.state, "open"), 1);

    std::vector<Job> jobs = Walk(job, "alloc", 1, allocs);
    for (Job& j : Walk(job, "read", 1, reads)) jobs.push_back(j);
    for (Job& j : Walk(job, "open", 1, 1)) jobs.push_back(j);
    std::map<std::string, int> outcomes;
    for (const Outcome& r : Walked(jobs)) {
        SCOPED_TRACE(r.job.faults);
        EXPECT_EQ(r.files, job.files);  // nothing written
        const bool alloc = r.job.faults.rfind("alloc:", 0) == 0;
        std::string outcome;
        for (const char* line : {"BFNT+ file error !!", "bgm_init error !!", kNoMemory})
            if (r.out.find(line) != std::string::npos) outcome = line;
        if (!outcome.empty()) {
            EXPECT_TRUE(alloc);
            EXPECT_NE(r.out.find("<hit any key>"), std::string::npos);
            EXPECT_EQ(Number(r.state, "effectCount"), 0);
        } else if (alloc) {
            outcome = "started";
            EXPECT_EQ(BankPart(r.state), BankPart(base.state));
            EXPECT_EQ(r.rows, base.rows);
        } else {
            outcome = r.job.faults.rfind("open:", 0) == 0 ? kCannotOpen : kCannotSet;
            EXPECT_EQ(r.Row(23), outcome);
            EXPECT_EQ(r.Row(3), kNotLoaded);
            EXPECT_EQ(Number(r.state, "effectCount"), 0);
            EXPECT_EQ(Raw(r.state, "slots").find_first_of("123456789"), std::string::npos);
        }
        ++outcomes[outcome];
    }
    // Every kind of failure was reached; the patterns' allocations end the
    // start-up, one each.
    EXPECT_GE(outcomes["BFNT+ file error !!"], 82);
    EXPECT_GE(outcomes["bgm_init error !!"], 1);
    EXPECT_EQ(outcomes[kNoMemory], 1);
    EXPECT_EQ(outcomes[kCannotOpen], 1);
    EXPECT_EQ(outcomes[kCannotSet], reads);
}

// A save over A.JUB, whose older backup A.BAK is there: each write, the
// close, the create, the rename and the delete fail in turn, and a failure
// of the disk's restoring after each kind of failed save. A failed save
// leaves the bank as it was and the old file under its name or, when it
// could not be put back, under the backup name, which row 22 names.
TEST_F(FaultsTest, EveryCallOfASaveFailsInTurn) {
    const Files files = {{"A.JUB", kBankA}, {"A.BAK", kOlderBackup}};
    Job before{files, kSettle + kOpenSave, "", 100};
    Job job{files, kSettle + kOpenSave + kSaveRow0, "", 150};
    Outcome unsaved = Baseline(before), saved = Baseline(job);
    ASSERT_NE(Get(saved.files, "A.JUB"), kBankA);
    ASSERT_EQ(Get(saved.files, "A.BAK"), kBankA);
    ASSERT_NE(BankPart(saved.state), BankPart(unsaved.state));  // the save moved effect 3 down
    ASSERT_EQ(saved.Row(23), "");
    const std::string written = Get(saved.files, "A.JUB");

    const std::map<std::string, const char*> messages = {
        {"write", kWriteFailed}, {"close", kWriteFailed}, {"create", kCannotCreate},
        {"rename", kCannotRename}, {"delete", kCannotDelete}};
    std::vector<Job> jobs;
    for (const auto& [kind, message] : messages)
        for (Job& j : Walk(job, kind, 1, KitCalls(saved.state, kind))) jobs.push_back(j);
    // A failed save puts the disk back: the partial file is deleted and the
    // old file renamed back; those fail too.
    for (const char* first : {"write:1", "close:1", "create:1"})
        for (const char* second : {"delete:2", "rename:2"}) {
            Job j = job;
            j.faults = std::string(first) + "," + second;
            jobs.push_back(j);
        }
    ASSERT_GE(jobs.size(), size_t(KitCalls(saved.state, "write") + 4 + 6));

    for (const Outcome& r : Walked(jobs)) {
        SCOPED_TRACE(r.job.faults);
        const std::string kind = r.job.faults.substr(0, r.job.faults.find(':'));
        EXPECT_EQ(r.Row(23), messages.at(kind));
        EXPECT_EQ(r.Row(24), kNotSaved);
        EXPECT_EQ(BankPart(r.state), BankPart(unsaved.state));
        // The new file is never whole after a failure; the old one is kept.
        const bool restored = Get(r.files, "A.JUB") == kBankA;
        const bool asBackup = Get(r.files, "A.BAK") == kBankA;
        EXPECT_TRUE(restored || asBackup);
        if (restored) {
            EXPECT_EQ(r.Row(22), "");
            // The older backup is deleted to make room before anything
            // else; only a failure of that delete keeps it.
            EXPECT_EQ(Get(r.files, "A.BAK"), kind == "delete" ? kOlderBackup : "<none>");
        } else {
            EXPECT_EQ(r.Row(22), "元のファイルは A.BAK に残っています");
            EXPECT_NE(Get(r.files, "A.JUB"), written);
        }
        EXPECT_EQ(r.files.count("A.$$$"), 0u);
    }
}

// Loading B.JUB from the load dialog: its open and each of its reads fail
// in turn; the bank stays A's.
TEST_F(FaultsTest, EveryCallOfALoadFailsInTurn) {
    const Files files = {{"A.JUB", kBankA}, {"B.JUB", kBankB}};
    Job job{files, kSettle + kOpenLoad + kLoadRow1, "", 150};
    Outcome loaded = Baseline(job), start = Baseline({files, kSettle, "", 60});
    ASSERT_EQ(Raw(loaded.state, "bankFileName"), "\"B.JUB\"");
    ASSERT_EQ(KitCalls(loaded.state, "open"), 2);
    const int startReads = KitCalls(start.state, "read"), reads = KitCalls(loaded.state, "read");
    ASSERT_GT(reads - startReads, int(kBankB.size()));

    std::vector<Job> jobs = Walk(job, "open", 2, 2);
    for (Job& j : Walk(job, "read", startReads + 1, reads)) jobs.push_back(j);
    for (const Outcome& r : Walked(jobs)) {
        SCOPED_TRACE(r.job.faults);
        EXPECT_EQ(r.Row(23), r.job.faults.rfind("open:", 0) == 0 ? kCannotOpen : kCannotSet);
        EXPECT_EQ(r.Row(24), kNotLoaded);
        EXPECT_EQ(BankPart(r.state), BankPart(start.state));
        EXPECT_EQ(r.files, files);
    }
}

// The opening of each dialog's window: every pool allocation after the
// start-up fails in turn. A window that cannot open says so and the editor
// goes on; nothing in the bank or on disk changes.
TEST_F(FaultsTest, EveryAllocationOfEachDialogsWindowFailsInTurn) {
    const Files files = {{"A.JUB", kBankA}, {"B.JUB", kBankB}};
    Outcome start = Baseline({files, kSettle, "", 60});
    const int startAllocs = KitCalls(start.state, "alloc");
    // Each opened by a press that is never released: a release would
    // acknowledge the message of a window that cannot open.
    auto press = [](int x, int y, const char* button = "left") {
        return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 1\ndown " + button + "\nwait 5\n";
    };
    // The load dialog's list is made once the opening click is released:
    // a failed entry says so in the list, not on the text screen.
    const std::tuple<const char*, std::string, bool> dialogs[] = {
        {"version", press(320, 300, "right"), true},
        {"copy", press(16, 186), true},
        {"delete", press(40, 186), true},
        {"reverse", press(64, 186), true},
        {"number input", press(40, 262), true},
        {"load", press(16, 224), true},
        {"load list", kOpenLoad, false},
        {"save", press(40, 224), true},
        {"keyboard", kOpenSave + press(100, 279), true},
    };
    for (const auto& [name, opening, told] : dialogs) {
        SCOPED_TRACE(name);
        Job job{files, kSettle + opening, "", 100};
        Outcome open = Baseline(job);
        const int allocs = KitCalls(open.state, "alloc");
        ASSERT_GT(allocs, startAllocs);
        ASSERT_FALSE(open.Shows(kNoWindow));
        int refused = 0;
        for (const Outcome& r : Walked(Walk(job, "alloc", startAllocs + 1, allocs))) {
            SCOPED_TRACE(r.job.faults);
            refused += r.Shows(kNoWindow);
            EXPECT_EQ(BankPart(r.state), BankPart(start.state));
            EXPECT_EQ(r.files, files);
        }
        if (told) {
            EXPECT_GE(refused, 1);
        }
    }
}

}  // namespace

namespace {

// --fail takes KIND:N pairs only; anything else stops the host before the
// editor starts, with exit status 2.
TEST(FailOption, AWrongFaultIsRefusedBeforeTheEditorStarts) {
    scratch::Dir dir("jube-fail-option");
    ASSERT_TRUE(dir.ok());
    for (const char* bad : {"write", "write:0", "write:-1", "write:x", "wrote:1", "write:1,", ":1", "alloc:1;open:2"}) {
        SCOPED_TRACE(bad);
        const headless_run::Result r =
            headless_run::RunIn(dir.path(), headless_run::Quoted(kHost) + " --fail " + headless_run::Quoted(bad) + " -- A.JUB");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--fail takes KIND:N"), std::string::npos);
        EXPECT_EQ(r.out, "");  // no banner: the editor never ran
    }
}

}  // namespace
