// Banks the user may not read or write, through jube-headless run as a user
// that file modes bind (nobody, when the suite runs as root): a bank of mode
// 000, 200 or 444 named on the command line or chosen in the load list, a
// bank in a read-only folder, and a bank made unreadable between start-up
// and the save. A bank that is there but may not be read is never a new
// bank; a save over a name whose file is there keeps the old bytes as the
// backup or refuses and says why. Each case ends with the old bytes on disk
// under the bank's name or its backup's.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/headless_run.h"
#include "tests/scratch.h"
#include "tests/state_json.h"
#include "tests/unprivileged.h"

namespace fs = std::filesystem;

namespace {

using headless_run::Quoted;

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";

const std::string kOld = "; the user's own bank\r\n440\r\n880\r\n0\r\n";
const std::string kStartBank = "; the bank the editor starts on\r\n1000\r\n0\r\n";

// What the user does, as script lines.
const std::string kStroke = "click 200 200\nwait 2\nclick 300 150\nwait 2\n";
const std::string kSaveRowZero = "click 40 224\nwait 5\nmove 100 259\nwait 2\nclick 100 259\nwait 10\n";
// The load list's row 1 (the second file by name) clicked.
const std::string kLoadRowOne = "click 16 224\nwait 5\nmove 100 234\nwait 2\nclick 100 234\nwait 10\n";
// The save dialog's keyboard: the name cleared, SONG typed, ENTR.
std::string TypedSaveAsSong() {
    std::string s = "click 40 224\nwait 5\nmove 100 279\nwait 2\nclick 100 279\nwait 5\n";
    for (int i = 0; i < 5; ++i) s += "click 531 105\n";  // BS
    for (const char* key : {"267 153", "423 129", "375 177", "339 153", "525 129"})  // S O N G ENTR
        s += std::string("click ") + key + "\n";
    return s + "wait 10\n";
}

// The script's own pause: the host writes the two screenshots into FIFOs, so
// it waits at the second until the test has changed the bank's mode.
const std::string kPause = "shot pause1.png\nshot pause2.png\n";

// "指定されたファイルが読み込めません", "JUB ファイルがオープンできません。" and the save's.
const char kCannotRead[] = "指定されたファイルが読み込めません";
const char kCannotOpenBank[] = "JUB ファイルがオープンできません。";
const char kCannotRename[] = "指定されたファイル名が変更できません";
const char kCannotSaveBank[] = "JUB ファイルがセーブできません。";

enum class OldBytes { UnderItsName, InTheBackup };

struct PermissionCase {
    const char* name;
    std::string bank;      // the file the case is about, with its folder
    mode_t mode;           // its mode at start
    mode_t folderMode;     // its folder's, when it has one
    std::string word;      // the bank on the command line
    std::string script;    // kPause in it, where the bank's mode changes to modeAtPause
    mode_t modeAtPause;
    std::vector<const char*> shows;  // on the text screen at the end
    OldBytes old;
    std::string backup;    // where the old bytes go, when they go
    std::string saved;     // where the bank is saved then (a name typed in another case is its own file)
};

const PermissionCase kCases[] = {
    {"mode 000 on the command line", "LOCKED.JUB", 0000, 0, "LOCKED.JUB", "wait 5\n" + kSaveRowZero,
     0, {kCannotRead, kCannotOpenBank}, OldBytes::UnderItsName, "", ""},
    {"mode 200 on the command line", "LOCKED.JUB", 0200, 0, "LOCKED.JUB", "wait 5\n" + kSaveRowZero,
     0, {kCannotRead, kCannotOpenBank}, OldBytes::UnderItsName, "", ""},
    {"mode 444 on the command line, saved", "LOCKED.JUB", 0444, 0, "LOCKED.JUB",
     "wait 5\n" + kStroke + kSaveRowZero, 0, {kCannotRename, kCannotSaveBank}, OldBytes::UnderItsName, "", ""},
    {"a read-only folder, saved", "RO/BANK.JUB", 0644, 0555, "RO/BANK.JUB", "wait 5\n" + kStroke + kSaveRowZero,
     0, {kCannotRename, kCannotSaveBank}, OldBytes::UnderItsName, "", ""},
    {"made 200 between start-up and the save", "BANK.JUB", 0644, 0, "BANK.JUB",
     "wait 5\n" + kStroke + kPause + kSaveRowZero, 0200, {}, OldBytes::InTheBackup, "BANK.BAK", "BANK.JUB"},
    {"made 000 between start-up and the save", "BANK.JUB", 0644, 0, "BANK.JUB",
     "wait 5\n" + kStroke + kPause + kSaveRowZero, 0000, {kCannotRename, kCannotSaveBank},
     OldBytes::UnderItsName, "", ""},
    {"mode 200 chosen in the load list, then saved over by its name", "SONG.JUB", 0200, 0, "A.JUB",
     "wait 5\n" + kLoadRowOne + TypedSaveAsSong(), 0, {kCannotRead, kCannotOpenBank}, OldBytes::InTheBackup,
     "SONG.BAK", "SONG.jub"},
    {"mode 000 chosen in the load list, then saved over by its name", "SONG.JUB", 0000, 0, "A.JUB",
     "wait 5\n" + kLoadRowOne + TypedSaveAsSong(), 0, {kCannotRename, kCannotSaveBank},
     OldBytes::UnderItsName, "", ""},
};

// Waits up to `seconds` for a writer to open the FIFO and write, then reads
// it to its end: false when no writer came.
bool DrainFifo(const fs::path& fifo, int seconds) {
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool wrote = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
        if (left <= 0 || poll(&p, 1, left) <= 0) break;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) wrote = true;
        else if (n == 0 && wrote) break;  // the writer closed it
        else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    close(fd);
    return wrote;
}

class PermissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        ASSERT_TRUE(fs::exists(kHost)) << kHost;
    }
    fs::path Path(const std::string& name) const { return fs::path(dir_.path()) / name; }

    struct Ended {
        int status = -1;
        state_json::Json state;
        std::vector<std::string> rows;  // the text screen, blanks in front taken off
        std::string err;
        // A row that starts with the text (a shorter message leaves the end
        // of a longer one standing after it).
        bool Shows(const std::string& text) const {
            return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(text, 0) == 0; });
        }
    };

    // The editor on `word` with the script, run as the unprivileged user;
    // at kPause the bank's mode becomes modeAtPause.
    Ended Run(const std::string& word, const std::string& script, const std::string& bank = "", mode_t modeAtPause = 0) {
        scratch::WriteFile(Path("script.txt"), script);
        const bool pauses = script.find(kPause) != std::string::npos;
        if (pauses) {
            EXPECT_EQ(mkfifo(Path("pause1.png").c_str(), 0600), 0);
            EXPECT_EQ(mkfifo(Path("pause2.png").c_str(), 0600), 0);
        }
        unprivileged::HandOver(dir_.path());
        std::string cmd = "cd " + Quoted(dir_.path()) + " && exec " + Quoted(kHost) +
                          " --script script.txt --state state.json --limit 600 -- " + Quoted(word) +
                          " >out.txt 2>err.txt </dev/null";
        pid_t host = unprivileged::Start(cmd);
        if (pauses) {
            // Past the first screenshot the bank was loaded; the host waits
            // at the second until it is read.
            bool reached = DrainFifo(Path("pause1.png"), 60);
            EXPECT_TRUE(reached) << "the host never reached the pause";
            if (reached) {
                EXPECT_EQ(chmod(Path(bank).c_str(), modeAtPause), 0);
            }
            if (!reached || !DrainFifo(Path("pause2.png"), 60)) kill(host, SIGKILL);
        }
        Ended r;
        r.status = unprivileged::Wait(host);
        r.err = scratch::ReadFile(Path("err.txt"));
        r.state = state_json::Read(scratch::ReadFile(Path("state.json")));
        r.rows = state_json::TextRows(r.state);
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        for (const char* f : {"pause1.png", "pause2.png", "script.txt", "state.json", "out.txt", "err.txt"})
            fs::remove(Path(f));
        return r;
    }

    scratch::Dir dir_{"jube-permissions"};
};

// The checks run as a user whom modes bind, also when the suite runs as root.
TEST_F(PermissionTest, TheEditorRunsAsAUserWhomFileModesBind) {
    scratch::WriteFile(Path("LOCKED.JUB"), kOld);
    unprivileged::HandOver(dir_.path());
    ASSERT_EQ(chmod(Path("LOCKED.JUB").c_str(), 0), 0);
    const std::string path = Path("LOCKED.JUB").string();
    EXPECT_EQ(unprivileged::Run([&] { return geteuid() != 0 && access(path.c_str(), R_OK) != 0 ? 0 : 1; }), 0);
    EXPECT_EQ(unprivileged::System("test \"$(id -u)\" != 0 && ! cat " + Quoted(path) + " 2>/dev/null"), 0);
}

TEST_F(PermissionTest, EveryCaseEndsWithTheOldBytesUnderTheBanksNameOrItsBackups) {
    for (const PermissionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::path(c.bank).parent_path();
        if (!folder.empty()) fs::create_directory(Path(folder.string()));
        if (c.word != c.bank) scratch::WriteFile(Path(c.word), kStartBank);
        scratch::WriteFile(Path(c.bank), kOld);
        ASSERT_EQ(chmod(Path(c.bank).c_str(), c.mode), 0);
        unprivileged::HandOver(dir_.path());
        if (c.folderMode) {
            ASSERT_EQ(chmod(Path(folder.string()).c_str(), c.folderMode), 0);
        }

        Ended r = Run(c.word, c.script, c.bank, c.modeAtPause);
        // The limit ends the run, so that the text screen is as the editor left it.
        EXPECT_EQ(r.status, 124) << r.err;
        for (const char* text : c.shows) {
            EXPECT_TRUE(r.Shows(text)) << text;
        }
        if (c.shows.empty()) {
            ASSERT_GT(r.rows.size(), 23u);
            EXPECT_EQ(r.rows[23], "");
        }

        // What the disk holds, whatever the modes.
        if (c.old == OldBytes::UnderItsName) {
            EXPECT_EQ(unprivileged::ReadAnyway(Path(c.bank)), kOld);
            struct stat st;
            ASSERT_EQ(stat(Path(c.bank).c_str(), &st), 0);
            const bool changed = c.script.find(kPause) != std::string::npos;
            EXPECT_EQ(st.st_mode & 0777, changed ? c.modeAtPause : c.mode);
        } else {
            EXPECT_EQ(unprivileged::ReadAnyway(Path(c.backup)), kOld);
            // The bank's name holds the bank the editor saved.
            const std::string saved = scratch::ReadFile(Path(c.saved));
            EXPECT_NE(saved, kOld);
            EXPECT_GE(saved.size(), 5u);
            EXPECT_EQ(saved.substr(saved.size() < 5 ? 0 : saved.size() - 5), "0\r\n\r\n");
        }
        // Nothing else is made beside the bank and its backup.
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir_.path()).string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = {c.old == OldBytes::UnderItsName ? c.bank : c.saved};
        if (c.word != c.bank) expected.push_back(c.word);
        if (!c.backup.empty()) expected.push_back(c.backup);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);

        if (c.folderMode) chmod(Path(folder.string()).c_str(), 0755);
        for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    }
}

}  // namespace
