// The load and save dialogs as a user works them: the headless host run in a
// directory of test banks, then exact checks of the list's rows, the state,
// the files on disk and golden screenshots.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "screen.h"
#include "tests/headless_run.h"
#include "tests/pictures.h"
#include "tests/scratch.h"
#include "tests/state_json.h"

namespace fs = std::filesystem;

namespace {

using pictures::CountDifferences;
using pictures::Drawn;
using pictures::Fill;
using pictures::Image;
using pictures::ReadPng;

const std::string kHostBinary = JUBE_BUILD_DIR "/jube-headless";

// Where the dialogs open when their buttons are clicked: the load button at
// (16, 224) puts the load window at (16, 183), the save button at (40, 224)
// the save window at (40, 224).
constexpr int kLoadX = 16, kSaveX = 40, kButtonY = 224;
constexpr int kListX1 = 20, kListY1 = 206, kListX2 = 299, kListY2 = 386;
constexpr int RowY(int i) { return kListY1 + 4 + 16 * i; }
constexpr int kLowerBandY = 377, kUpperBandY = 200;
constexpr int kSaveX1 = 44, kSaveY1 = 247, kSaveX2 = 243;
constexpr int SaveRowY(int row) { return kSaveY1 + 4 + 20 * row; }
constexpr int kAway = 600;  // a place off every dialog: (600, 100)

// The keyboard's keys by their boxes relative to (180, 90).
struct KeyBox { const char* name; int x1, y1, x2, y2; };
const KeyBox kKeys[] = {
    {"ESC", 4, 4, 26, 26},     {"1", 28, 4, 50, 26},      {"2", 52, 4, 74, 26},     {"BS", 340, 4, 362, 26},
    {"Q", 40, 28, 62, 50},     {"O", 232, 28, 254, 50},   {"ENTR", 328, 28, 362, 50}, {"S", 76, 52, 98, 74},
    {"G", 148, 52, 170, 74},   {"A", 52, 52, 74, 74},     {"P", 256, 28, 278, 50},  {"Z", 64, 76, 86, 98},   {"DOWNTRI", 340, 50, 362, 74}, {"SHIFT", 4, 76, 62, 98}, {"N", 184, 76, 206, 98},
    {".", 256, 76, 278, 98},   {"SFT", 328, 76, 362, 98}, {"SPACE", 76, 100, 266, 122}, {"LEFT", 268, 100, 290, 122},
    {"RIGHT", 340, 100, 362, 122}, {"TAB", 4, 28, 38, 50}, {"CTRL", 4, 52, 50, 74}, {"UP", 292, 100, 314, 122},
};

// A script, line by line.
struct Script {
    std::string text;
    Script& line(const std::string& s) { text += s + "\n"; return *this; }
    Script& move(int x, int y) { return line("move " + std::to_string(x) + " " + std::to_string(y)); }
    Script& click(int x, int y, const char* button = "left") {
        return line("click " + std::to_string(x) + " " + std::to_string(y) + " " + button);
    }
    Script& wait(int n) { return line("wait " + std::to_string(n)); }
    Script& shot(const std::string& name) { return line("shot " + name); }
    Script& key(const std::string& k) { return line("key " + k); }
    Script& openLoad() { return click(kLoadX, kButtonY).wait(5); }
    Script& openSave() { return click(kSaveX, kButtonY).wait(5); }
    Script& away() { return move(kAway, 100).wait(2); }
    Script& press(const char* name) {
        for (const KeyBox& k : kKeys)
            if (!std::strcmp(k.name, name)) return click(180 + (k.x1 + k.x2) / 2, 90 + (k.y1 + k.y2) / 2);
        ADD_FAILURE() << "no key " << name;
        return *this;
    }
    Script& type(const std::string& letters) {
        for (char c : letters) press(std::string(1, c).c_str());
        return *this;
    }
    // The editor asked to quit, and yes: the run ends with status 0.
    Script& quit() { return key("ESC").wait(2).key("y"); }
};

struct Result {
    int status = -1;
    std::string err;
};

// The --state JSON of a run: the text of a field's value as the host wrote it.
struct State {
    std::string json;
    std::string field(const std::string& name) const { return state_json::Raw(json, name); }
};

// A bank as the writer writes it: its header, then each effect under a
// number header.
std::string BankText(const std::string& title, const std::vector<std::vector<int>>& effects) {
    std::string t = ";\r\n; " + title + "\r\n;\r\n;\r\n;\r\n";
    for (size_t i = 0; i < effects.size(); ++i) {
        t += ";\r\n; No." + std::to_string(i + 1) + "\r\n;\r\n";
        for (int v : effects[i]) t += std::to_string(v) + "\r\n";
        t += "0\r\n\r\n";
    }
    return t;
}

time_t Utc(int year, int month, int day, int hour, int minute) {
    struct tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return timegm(&tm);
}

// A shadowed line of text as the dialogs paint one: colour over shadow, one
// pixel right and down, all cut to the box.
void Line(int x, int y, const std::string& text, int shadow, int colour, int x1, int y1, int x2, int y2) {
    SetViewRect(x1, y1, x2, y2);
    PutGraphicText(x + 1, y + 1, 16, text.c_str(), shadow);
    PutGraphicText(x, y, 16, text.c_str(), colour);
    SetViewRect(0, 0, 639, 399);
}

// The load list as it must look: these lines from the first row on, the
// row `highlighted` (-1 for none) in the highlight's colours.
Image ExpectedList(const std::vector<std::string>& lines, int highlighted = -1) {
    return Drawn([&] {
        Fill(5, kListX1, kListY1, kListX2, kListY2);
        for (size_t i = 0; i < lines.size() && i < 10; ++i)
            Line(kListX1 + 4, RowY(int(i)), lines[i], 15, 9, kListX1, kListY1, kListX2, kListY2);
        // The highlight is painted over the page, within its 16 lines.
        if (highlighted >= 0) {
            int y = RowY(highlighted);
            Fill(8, kListX1, y, kListX2, y + 15);
            Line(kListX1 + 4, y, lines[size_t(highlighted)], 1, 15, kListX1, y, kListX2, y + 15);
        }
    });
}

// Pixels of the list where the two pictures differ, leaving out the 16 x 16
// pointer at (px, py).
int ListDifferences(const Image& shot, const Image& expected, int px = -100, int py = -100) {
    return CountDifferences(shot, expected, {kListX1, kListY1, kListX2, kListY2}, {px, py, px + 15, py + 15});
}

// The line of a list entry: name, size, date and time.
std::string Entry(const std::string& name, long size, const char* stamp) {
    char line[64];
    std::snprintf(line, sizeof line, "%-12s %5ld %s", name.c_str(), size, stamp);
    return line;
}

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        dir_ = scratch_.path();
        ASSERT_TRUE(fs::exists(kHostBinary)) << kHostBinary;
    }

    fs::path Path(const std::string& name) const { return dir_ / name; }
    std::string Read(const std::string& name) const { return scratch::ReadFile(Path(name)); }
    bool Exists(const std::string& name) const { return fs::exists(Path(name)); }
    // A file dated as given (the test runs the host in UTC).
    void Put(const std::string& name, const std::string& bytes, time_t when = 0) const {
        scratch::WriteFile(Path(name), bytes);
        if (!when) when = Utc(2001, 2, 3, 4, 5);
        struct timespec stamp[2] = {{when, 0}, {when, 0}};
        utimensat(AT_FDCWD, Path(name).c_str(), stamp, 0);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string n = e.path().filename().string();
            if (n != "script.txt" && n != "state.json" && n != "out.txt" && n != "err.txt" &&
                n.find(".png") == std::string::npos)
                names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The host in the test directory, in UTC, with the state written at
    // the end; words after the options go to the editor, `options` to the host.
    Result Run(const Script& script, const std::vector<std::string>& words = {}, int limit = 3000,
               const std::vector<std::string>& options = {}) {
        std::vector<std::string> args = {"--state", "state.json", "--limit", std::to_string(limit)};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("--");
        args.insert(args.end(), words.begin(), words.end());
        const headless_run::Result run = headless_run::RunScript(dir_, kHostBinary, script.text, args, "TZ=UTC ");
        fs::remove(Path("out.txt"));
        fs::remove(Path("err.txt"));
        return {run.status, run.err};
    }
    State Ended() const { return {Read("state.json")}; }
    Image Shot(const std::string& name) const { return ReadPng(Path(name).string()); }

    // A golden screenshot of the source tree, written anew when
    // JUBE_UPDATE_GOLDEN is set.
    void ExpectGolden(const std::string& shot, const std::string& golden) {
        EXPECT_EQ(pictures::AgainstGolden(Path(shot), golden), "");
    }

    scratch::Dir scratch_{"jube-files"};
    fs::path dir_;
};

// A bank of exactly `size` bytes: one effect, then a comment line that fills it up.
std::string BankOfSize(const std::string& title, size_t size) {
    std::string t = BankText(title, {{440, 880}});
    std::string pad = ";" + std::string(size - t.size() - 3, 'x') + "\r\n";
    return t + pad;
}

TEST_F(FileDialogs, FiveFilesAreListedByNameIgnoringCaseAndNeverScroll) {
    const std::string a = BankOfSize("bank A", 800);
    const std::string b = BankText("bank b", {{100}});
    const std::string c = BankText("bank C", {{200}, {300}});
    Put("A.JUB", a, Utc(1995, 3, 7, 14, 5));
    Put("b.jub", b, Utc(2024, 11, 30, 23, 59));
    Put("C.JUB", c);
    Put("d.JUB", c);
    Put("E.jub", b);
    Put("F.TXT", b);
    Put("A.BAK", b);
    fs::create_directory(Path("G.JUB"));
    Script s;
    s.openLoad().away().shot("list.png");
    s.move(100, kLowerBandY).wait(100).away().shot("lower.png");
    s.move(100, kUpperBandY).wait(100).away().shot("upper.png");
    s.move(100, RowY(1) + 8).wait(2).shot("highlight.png");
    s.key("x").wait(2).quit();
    ASSERT_EQ(Run(s).status, 0);

    const std::vector<std::string> lines = {
        Entry("A.JUB", 800, "95/03/07 14:05"), Entry("b.jub", long(b.size()), "24/11/30 23:59"),
        Entry("C.JUB", long(c.size()), "01/02/03 04:05"), Entry("d.JUB", long(c.size()), "01/02/03 04:05"),
        Entry("E.jub", long(b.size()), "01/02/03 04:05")};
    EXPECT_EQ(lines[0], "A.JUB          800 95/03/07 14:05");
    Image list = ExpectedList(lines);
    for (const char* shot : {"list.png", "lower.png", "upper.png"}) {
        Image got = Shot(shot);
        ASSERT_EQ(got.w, kScreenW) << shot;
        EXPECT_EQ(ListDifferences(got, list), 0) << shot;
    }
    EXPECT_EQ(ListDifferences(Shot("highlight.png"), ExpectedList(lines, 1), 100, RowY(1) + 8), 0);
    ExpectGolden("highlight.png", "file_load_list");
}

class ManyFiles : public FileDialogs {
protected:
    // Files named by `format` (with one number) 0 to count - 1, all alike;
    // the lines of the ten rows from entry `first` on.
    void MakeBanks(int count, const char* format) {
        text_ = BankText("many", {{500}});
        for (int i = 0; i < count; ++i) Put(Name(format, i), text_);
    }
    std::vector<std::string> Rows(int first, const char* format) const {
        std::vector<std::string> lines;
        for (int i = first; i < first + 10; ++i) lines.push_back(Entry(Name(format, i), long(text_.size()), "01/02/03 04:05"));
        return lines;
    }
    static std::string Name(const char* format, int i) {
        char name[16];
        std::snprintf(name, sizeof name, format, i);
        return name;
    }
    std::string text_;
};

TEST_F(ManyFiles, TheLowerBandStopsAtEntryFifteenAndTheUpperBandBringsItBack) {
    MakeBanks(25, "F%02d.JUB");
    Script s;
    s.openLoad().away().shot("top.png");
    s.move(100, kLowerBandY).wait(20).away().shot("moving.png");
    s.move(100, kLowerBandY).wait(200).away().shot("lower.png");
    s.move(100, kUpperBandY).wait(200).away().shot("upper.png");
    s.key("x").wait(2).quit();
    ASSERT_EQ(Run(s).status, 0);
    EXPECT_EQ(ListDifferences(Shot("top.png"), ExpectedList(Rows(0, "F%02d.JUB"))), 0);
    // On its way: neither at the top nor yet at the end.
    Image moving = Shot("moving.png");
    EXPECT_NE(ListDifferences(moving, ExpectedList(Rows(0, "F%02d.JUB"))), 0);
    EXPECT_NE(ListDifferences(moving, ExpectedList(Rows(15, "F%02d.JUB"))), 0);
    EXPECT_EQ(ListDifferences(Shot("lower.png"), ExpectedList(Rows(15, "F%02d.JUB"))), 0);
    EXPECT_EQ(ListDifferences(Shot("upper.png"), ExpectedList(Rows(0, "F%02d.JUB"))), 0);
}

TEST_F(ManyFiles, OfAHundredAndOneFilesTheFirstHundredAreListed) {
    MakeBanks(101, "N%03d.JUB");
    Script s;
    s.openLoad().move(100, kLowerBandY).wait(700).away().shot("lower.png");
    s.move(100, RowY(9) + 8).wait(2).click(100, RowY(9) + 8).wait(5).quit();
    ASSERT_EQ(Run(s).status, 0);
    EXPECT_EQ(ListDifferences(Shot("lower.png"), ExpectedList(Rows(90, "N%03d.JUB"))), 0);
    EXPECT_EQ(Ended().field("bankFileName"), "\"N099.JUB\"");
}

TEST_F(FileDialogs, NoBankFilesSaysSoUntilAClick) {
    Put("A.TXT", "x");
    Put("A.BAK", "x");
    Script s;
    s.move(kLoadX, kButtonY).wait(2).shot("before.png");
    s.openLoad().away().shot("none.png");
    s.move(500, 300).wait(2).away().shot("still.png");
    s.click(100, 300).wait(3).move(kLoadX, kButtonY).wait(2).shot("after.png").quit();
    ASSERT_EQ(Run(s).status, 0);

    Image message = Drawn([] {
        Fill(5, kListX1, kListY1, kListX2, kListY2);
        // "ファイルがありません"
        PutGraphicText(kListX1 + 4, kListY1 + 4, 16, "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1", 9);
    });
    EXPECT_EQ(ListDifferences(Shot("none.png"), message), 0);
    EXPECT_EQ(ListDifferences(Shot("still.png"), message), 0) << "a bare movement closed it";
    Image before = Shot("before.png"), after = Shot("after.png");
    EXPECT_EQ(CountDifferences(before, after, {0, 0, kScreenW - 1, kScreenH - 1}), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.BAK", "A.TXT"}));
}

// Two banks: A.JUB is loaded from the command line, B.JUB is in the list
// below it.
class TwoBanks : public FileDialogs {
protected:
    void SetUp() override {
        FileDialogs::SetUp();
        a_ = BankText("bank A", {{440, 880}, {1000}});
        b_ = BankText("bank B", {{220, 330, 440}, {5000}, {6000}});
        Put("A.JUB", a_);
        Put("B.JUB", b_);
    }
    std::string a_, b_;
};

TEST_F(TwoBanks, AKeyARightClickOrAClickBesideTheRowsClosesTheListWithoutLoading) {
    const std::pair<const char*, std::function<void(Script&)>> closers[] = {
        {"a key", [](Script& s) { s.key("x"); }},
        {"a right click", [](Script& s) { s.click(100, RowY(1) + 8, "right"); }},
        {"a left click beside the rows", [](Script& s) { s.move(100, RowY(5) + 8).wait(2).click(100, RowY(5) + 8); }},
    };
    for (const auto& [what, close] : closers) {
        SCOPED_TRACE(what);
        Script s;
        s.openLoad().move(100, RowY(1) + 8).wait(2);
        close(s);
        s.wait(5).shot("closed.png").quit();
        ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
        State st = Ended();
        EXPECT_EQ(st.field("bankFileName"), "\"A.JUB\"");
        EXPECT_EQ(st.field("effectCount"), "2");
        EXPECT_EQ(st.field("editBuffer"), "[440, 880]");
    }
}

TEST_F(TwoBanks, ChoosingTheCurrentFileLoadsNothingButTheSameNameInAnotherCaseLoads) {
    Script s;
    s.key("2").wait(2).openLoad().move(100, RowY(0) + 8).wait(2).click(100, RowY(0) + 8).wait(5).quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    EXPECT_EQ(Ended().field("currentEffect"), "1") << "A.JUB was loaded again";
    ASSERT_EQ(Run(s, {"a.jub"}).status, 0);
    State st = Ended();
    EXPECT_EQ(st.field("currentEffect"), "0");
    EXPECT_EQ(st.field("bankFileName"), "\"A.JUB\"");
}

TEST_F(TwoBanks, ChoosingAnotherFileLoadsIt) {
    Script s;
    s.openLoad().move(100, RowY(1) + 8).wait(2).click(100, RowY(1) + 8).wait(5).away().shot("loaded.png").quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    State st = Ended();
    EXPECT_EQ(st.field("bankFileName"), "\"B.JUB\"");
    EXPECT_EQ(st.field("effectCount"), "3");
    EXPECT_EQ(st.field("currentEffect"), "0");
    EXPECT_EQ(st.field("editBuffer"), "[220, 330, 440]");
    const std::string comments = "[[\";\", \"; bank B\", \";\", \";\", \";\"], [\";\", \"; No.1\", \";\"], ";
    EXPECT_EQ(st.field("comments").substr(0, comments.size()), comments);

    // The title strip names the new bank.
    const Image titled = Drawn([] {
        const char title[] = "[( 3):B.JUB                                   ]";
        Fill(7, 170, 1, 550, 16);
        PutGraphicText(171, 2, 16, title, 15);
        PutGraphicText(170, 1, 16, title, 9);
    });
    EXPECT_EQ(CountDifferences(Shot("loaded.png"), titled, {170, 1, 550, 16}), 0);
}

TEST_F(TwoBanks, AFailedLoadKeepsTheBankAndItsNameSoRowZeroSavesTheOldFile) {
    std::vector<std::vector<int>> effects(33, std::vector<int>{100});
    const std::string bad = BankText("too many", effects);
    Put("AB.JUB", bad);  // listed between A.JUB and B.JUB
    Script s;
    s.openLoad().move(100, RowY(1) + 8).wait(2).click(100, RowY(1) + 8).wait(5);
    s.openSave().move(100, SaveRowY(0) + 8).wait(2).click(100, SaveRowY(0) + 8).wait(5).quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    EXPECT_EQ(Ended().field("bankFileName"), "\"A.JUB\"");
    EXPECT_EQ(Read("AB.JUB"), bad);
    EXPECT_EQ(Read("A.JUB"), a_);
    EXPECT_EQ(Read("A.BAK"), a_);
    EXPECT_FALSE(Exists("AB.BAK"));
}

TEST_F(FileDialogs, ALongNameOrOneWithBlanksIsListedAsTheLineShowsItAndLoadedWhole) {
    const std::string t = BankText("odd names", {{700}});
    Put("averyverylongname.JUB", t);
    Put("My Song.JUB", t);
    Script first, second;
    first.openLoad().away().shot("list.png").move(100, RowY(0) + 8).wait(2).click(100, RowY(0) + 8).wait(5).quit();
    second.openLoad().move(100, RowY(1) + 8).wait(2).click(100, RowY(1) + 8).wait(5).quit();
    ASSERT_EQ(Run(first).status, 0);
    EXPECT_EQ(Ended().field("bankFileName"), "\"averyverylongname.JUB\"");
    EXPECT_EQ(ListDifferences(Shot("list.png"), ExpectedList({Entry("averyverylon", long(t.size()), "01/02/03 04:05"),
                                                              Entry("My Song.JUB", long(t.size()), "01/02/03 04:05")})),
              0);
    ASSERT_EQ(Run(second).status, 0);
    EXPECT_EQ(Ended().field("bankFileName"), "\"My Song.JUB\"");
    EXPECT_EQ(Ended().field("editBuffer"), "[700]");
}

// A name of 128 bytes or more does not fit the bank's name and is left out
// of the list; one of 127 bytes is listed and loads under its whole name.
// The longer one would come first.
TEST_F(FileDialogs, ANameOf128BytesIsLeftOutOfTheListAndOneOf127BytesLoads) {
    const std::string longest = std::string(123, 'B') + ".JUB", tooLong = std::string(124, 'A') + ".JUB";
    ASSERT_EQ(longest.size(), 127u);
    const std::string t = BankText("longest", {{600}});
    Put(tooLong, BankText("too long", {{500}}));
    Put(longest, t);
    Script s;
    s.openLoad().away().shot("list.png").move(100, RowY(0) + 8).wait(2).click(100, RowY(0) + 8).wait(5).quit();
    ASSERT_EQ(Run(s).status, 0);
    EXPECT_EQ(Ended().field("bankFileName"), "\"" + longest + "\"");
    EXPECT_EQ(Ended().field("editBuffer"), "[600]");
    EXPECT_EQ(ListDifferences(Shot("list.png"), ExpectedList({Entry(longest.substr(0, 12), long(t.size()), "01/02/03 04:05")})),
              0);
}

TEST_F(FileDialogs, ANameWhoseShiftJisFormHasOtherSpellingsLoadsAndSavesToItsOwnFile) {
    // WAVE DASH; its Shift-JIS code 0x8160 reads back as FULLWIDTH TILDE.
    const std::string host = "A\xE3\x80\x9C.JUB";
    const std::string old = BankText("wave", {{900}}) + "\r\n";  // not as the writer writes it
    Put(host, old);
    Script s;
    s.openLoad().away().shot("list.png").move(100, RowY(0) + 8).wait(2).click(100, RowY(0) + 8).wait(5);
    s.openSave().move(100, SaveRowY(0) + 8).wait(2).click(100, SaveRowY(0) + 8).wait(5).quit();
    ASSERT_EQ(Run(s).status, 0);
    EXPECT_EQ(ListDifferences(Shot("list.png"), ExpectedList({Entry("A\x81\x60.JUB", long(old.size()), "01/02/03 04:05")})), 0);
    EXPECT_EQ(Ended().field("editBuffer"), "[900]");
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u) << names[0];
    EXPECT_EQ(Read(host), BankText("wave", {{900}}));
    const std::string backup = names[0] == host ? names[1] : names[0];
    EXPECT_EQ(backup.substr(backup.size() - 4), ".BAK");
    EXPECT_EQ(Read(backup), old);
}

TEST_F(FileDialogs, RowZeroWithNoNameSavesTempJub) {
    Script s;
    s.openSave().move(100, SaveRowY(0) + 8).wait(2).shot("save.png").click(100, SaveRowY(0) + 8).wait(5).quit();
    ASSERT_EQ(Run(s).status, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"temp.jub"});
    EXPECT_EQ(Read("temp.jub"), ";\r\n; temp.jub for bgmlib\r\n;\r\n;\r\n;\r\n");
    EXPECT_EQ(Ended().field("bankFileName"), "\"temp.jub\"");
    ExpectGolden("save.png", "file_save_dialog");
}

TEST_F(FileDialogs, RowZeroSavesSongAsSongJubAndALongNameWhole) {
    Script s;
    s.openSave().move(100, SaveRowY(0) + 8).wait(2).click(100, SaveRowY(0) + 8).wait(5).quit();
    ASSERT_EQ(Run(s, {"song"}).status, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"song.jub"});
    EXPECT_EQ(Read("song.jub"), ";\r\n; song.jub for bgmlib\r\n;\r\n;\r\n;\r\n");
    fs::remove(Path("song.jub"));

    const std::string old = BankText("explosion", {{3000, 2000, 1000}}) + ";\r\n";
    Put("explosion.jub", old);
    ASSERT_EQ(Run(s, {"explosion.jub"}).status, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"explosion.BAK", "explosion.jub"}));
    EXPECT_EQ(Read("explosion.BAK"), old);
    EXPECT_EQ(Ended().field("bankFileName"), "\"explosion.jub\"");
}

// Bank A.JUB loaded, the keyboard opened from row 1 of the save dialog.
Script Keyboard() {
    Script s;
    s.openSave().move(100, SaveRowY(1) + 8).wait(2).click(100, SaveRowY(1) + 8).wait(5);
    return s;
}

TEST_F(TwoBanks, ANameTypedWithShiftIsSavedInItsNormalForm) {
    Script s = Keyboard();
    for (int i = 0; i < 5; ++i) s.press("BS");  // "A.JUB" goes
    s.type("SO").press("SPACE").press("TAB").press("CTRL").press("UP");
    s.press("SHIFT").type("Q1").wait(3).shot("shift.png").press("SFT").type("2NG").press("ENTR").wait(5).quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    EXPECT_EQ(Ended().field("bankFileName"), "\"SOQ!2NG.jub\"");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.JUB", "B.JUB", "SOQ!2NG.jub"}));
    EXPECT_EQ(Read("SOQ!2NG.jub"), a_);
    EXPECT_EQ(Read("A.JUB"), a_);
    ExpectGolden("shift.png", "file_keyboard_shift");
}

TEST_F(TwoBanks, TheKeyUnderEnterEndsInputAsEnterDoesAndLongNamesKeepEightCharacters) {
    Script s = Keyboard();
    for (int i = 0; i < 5; ++i) s.press("BS");
    s.type("SONGSONGS").press("DOWNTRI").wait(5).quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    EXPECT_EQ(Ended().field("bankFileName"), "\"SONGSONG.jub\"");
    EXPECT_EQ(Read("SONGSONG.jub"), a_);
}

TEST_F(TwoBanks, EscapeAndAnEmptyEnterSaveNothing) {
    Script esc = Keyboard(), empty = Keyboard();
    esc.type("QQ").press("ESC").wait(5).quit();
    for (int i = 0; i < 5; ++i) empty.press("BS");
    empty.press("ENTR").wait(5).quit();
    for (const Script* s : {&esc, &empty}) {
        ASSERT_EQ(Run(*s, {"A.JUB"}).status, 0);
        EXPECT_EQ(Ended().field("bankFileName"), "\"A.JUB\"");
        EXPECT_EQ(Names(), (std::vector<std::string>{"A.JUB", "B.JUB"}));
    }
}

TEST_F(TwoBanks, SavingOverAnExistingBankKeepsTheOldOneAsBak) {
    const std::string old = "; bank A\n440\n880\n0\n1000\n0\n";  // LF line ends: not the writer's
    Put("A.JUB", old);
    Put("A.BAK", "an older backup");
    Script s;
    s.openSave().move(100, SaveRowY(0) + 8).wait(2).click(100, SaveRowY(0) + 8).wait(5).quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    EXPECT_EQ(Read("A.BAK"), old);
    EXPECT_EQ(Read("A.JUB"), "; bank A\r\n;\r\n; No.1\r\n;\r\n440\r\n880\r\n0\r\n\r\n;\r\n; No.2\r\n;\r\n1000\r\n0\r\n\r\n");
}

TEST_F(TwoBanks, ASaveThatMovesTheCurrentEffectDownShowsItWhereItNowIs) {
    // Effect 5 is drawn while effects 3 and 4 are empty: the save moves it
    // to effect 3 and reads its comment block back as "; No.3" lines.
    Script s;
    s.key("5").wait(2).click(200, 200).wait(2).click(300, 150).wait(2);
    s.openSave().move(100, SaveRowY(0) + 8).wait(2).click(100, SaveRowY(0) + 8).wait(5).away().shot("saved.png").quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    EXPECT_EQ(Ended().field("currentEffect"), "2");
    // The screen is the one of the saved bank loaded anew with effect 3
    // chosen: its box highlighted, its curve and its comment lines.
    Script chosen;
    chosen.key("3").wait(5).away().shot("chosen.png").quit();
    ASSERT_EQ(Run(chosen, {"A.JUB"}).status, 0);
    EXPECT_EQ(CountDifferences(Shot("saved.png"), Shot("chosen.png"), {0, 0, kScreenW - 1, kScreenH - 1}), 0);
}

TEST_F(FileDialogs, ASaveShowsTheCommentLinesOfTheCurrentEffectAsTheFileReadsThemBack) {
    // A header of three lines: the writer's number header of effect 1 fills
    // it up, and its last line comes back as effect 1's comment line.
    Put("C.JUB", ";\r\n; C\r\n;\r\n100\r\n0\r\n");
    Script s;
    s.openSave().move(100, SaveRowY(0) + 8).wait(2).click(100, SaveRowY(0) + 8).wait(5).away().shot("saved.png").quit();
    ASSERT_EQ(Run(s, {"C.JUB"}).status, 0);
    EXPECT_NE(Ended().field("comments").find("[\";\"]"), std::string::npos) << Ended().field("comments");
    Script reloaded;
    reloaded.wait(5).away().shot("reloaded.png").quit();
    ASSERT_EQ(Run(reloaded, {"C.JUB"}).status, 0);
    EXPECT_EQ(CountDifferences(Shot("saved.png"), Shot("reloaded.png"), {0, 284, kScreenW - 1, 383}), 0);
}

TEST_F(TwoBanks, AWindowCloseCancelsTheOpenDialogAndTheQuitQuestionComes) {
    const std::pair<const char*, Script> cases[] = {
        {"the list", Script().openLoad().move(100, RowY(1) + 8).wait(2)},
        {"the save dialog", Script().openSave().move(100, SaveRowY(0) + 8).wait(2)},
        {"the keyboard", Keyboard().type("QQ")},
    };
    for (const auto& [what, opened] : cases) {
        SCOPED_TRACE(what);
        Script s = opened;
        // The close cancels the dialog; the question that follows takes 'y'.
        s.line("close").wait(5).key("y");
        ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
        EXPECT_EQ(Ended().field("bankFileName"), "\"A.JUB\"");
        EXPECT_EQ(Names(), (std::vector<std::string>{"A.JUB", "B.JUB"}));
    }
    // The end of the run while the keyboard is open saves nothing either.
    EXPECT_EQ(Run(Keyboard().type("QQ"), {"A.JUB"}, 300).status, 124);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.JUB", "B.JUB"}));
}

TEST_F(FileDialogs, NamesTooLongForTheirRowsLeaveNothingBehindWhenTheWindowsClose) {
    // A size of ten digits makes the line 38 characters long, wider than the window.
    Put("BIG.JUB", BankText("big", {{100}}));
    fs::resize_file(Path("BIG.JUB"), 4000000000u);
    const std::string longName = "a-name-far-too-long-for-the-row-of-the-save-dialog.JUB";
    Script s;
    s.move(kLoadX, kButtonY).wait(2).shot("before-load.png");
    s.openLoad().move(100, RowY(0) + 8).wait(2).key("x").wait(3).move(kLoadX, kButtonY).wait(2).shot("after-load.png");
    s.move(kSaveX, kButtonY).wait(2).shot("before-save.png");
    s.openSave().move(100, SaveRowY(0) + 8).wait(2).key("x").wait(3).move(kSaveX, kButtonY).wait(2).shot("after-save.png");
    s.quit();
    ASSERT_EQ(Run(s, {longName}).status, 0);
    EXPECT_EQ(CountDifferences(Shot("before-load.png"), Shot("after-load.png"), {0, 0, kScreenW - 1, kScreenH - 1}), 0);
    EXPECT_EQ(CountDifferences(Shot("before-save.png"), Shot("after-save.png"), {0, 0, kScreenW - 1, kScreenH - 1}), 0);
}

TEST_F(TwoBanks, ShiftStaysOnFromOneKeyboardToTheNextAndItsSquareSaysSo) {
    Script s = Keyboard();
    s.press("SHIFT").press("ESC").wait(5);
    s.openSave().move(100, SaveRowY(1) + 8).wait(2).click(100, SaveRowY(1) + 8).wait(5).shot("again.png");
    for (int i = 0; i < 5; ++i) s.press("BS");
    s.type("1").press("ENTR").wait(5).quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    Image again = Shot("again.png");
    ASSERT_EQ(again.w, kScreenW);
    for (int y = 190; y <= 194; ++y)
        for (int x = 188; x <= 192; ++x) EXPECT_EQ(again.rgb32(x, y), 0xFF0000u) << x << ", " << y;
    EXPECT_EQ(Ended().field("bankFileName"), "\"!.jub\"");
    EXPECT_EQ(Read("!.jub"), a_);
}

TEST_F(TwoBanks, TheCursorCellBlinksEveryTwentyFramesAndNoKeyLeavesItInverted) {
    // The name "A.JUB" in the save dialog's row, the cursor after it: its
    // cell is cyan, or dark red while inverted.
    constexpr int kCellX = kSaveX1 + 4 + 8 * 5 + 3, kCellY = SaveRowY(0) + 8;
    Script s = Keyboard();
    constexpr int kSamples = 45;
    for (int i = 0; i < kSamples; ++i) s.wait(1).shot("c" + std::to_string(i) + ".png");
    s.type("Q").shot("typed.png").press("ESC").wait(3).quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    std::string states;
    for (int i = 0; i < kSamples; ++i) {
        uint32_t c = Shot("c" + std::to_string(i) + ".png").rgb32(kCellX, kCellY);
        ASSERT_TRUE(c == 0x00FFFFu || c == 0xAA0000u) << std::hex << c;
        states += c == 0xAA0000u ? '#' : '.';
    }
    // A sample every two frames or so (the blink's own repaint waits for
    // retraces): runs of the same length, about 20 frames, between changes.
    std::vector<int> runs;
    for (size_t i = 0, j; i < states.size(); i = j) {
        for (j = i; j < states.size() && states[j] == states[i]; ++j) {
        }
        runs.push_back(int(j - i));
    }
    ASSERT_GE(runs.size(), 4u) << states;
    for (size_t r = 1; r + 1 < runs.size(); ++r) {
        EXPECT_EQ(runs[r], runs[1]) << states;
        EXPECT_GE(runs[r], 8) << states;
        EXPECT_LE(runs[r], 11) << states;
    }
    // After a key the field is painted afresh: no inverted cell is left
    // behind, only the cursor's own cell after the Q may blink.
    Image typed = Shot("typed.png");
    const int cursorX = kSaveX1 + 4 + 8 * 6;
    for (int x = kSaveX1; x <= kSaveX2; ++x)
        for (int y = SaveRowY(0); y < SaveRowY(0) + 16; ++y)
            if (x < cursorX || x > cursorX + 7) {
                EXPECT_NE(typed.rgb32(x, y), 0xAA0000u) << x << ", " << y;
            }
}

// ---- The real keyboard on the on-screen keyboard ------------------------------------

using pictures::Box;
using pictures::Colours;
using pictures::Rgb;

// Each character of `keys` typed as its own key, with `mods` held.
Script& Typed(Script& s, const std::string& keys, const std::string& mods = "") {
    for (char c : keys) s.key(std::string(1, c) + (mods.empty() ? "" : " " + mods));
    return s;
}
Script& Backspaces(Script& s, int n) {
    for (int i = 0; i < n; ++i) s.key("BS");
    return s;
}

// A stroke over effect 1, then the keyboard: BS over the name "A.JUB",
// "zap" and RETURN typed, or the same keys clicked; both write ZAP.jub with
// the bank's bytes.
TEST_F(TwoBanks, TheRealKeyboardTypesANameAsTheClickedKeysDo) {
    Script stroke;
    stroke.click(200, 200).wait(2).click(300, 150).wait(2);
    Script typed = stroke, clicked = stroke;
    typed.text += Keyboard().text;
    clicked.text += Keyboard().text;
    Backspaces(typed, 5);
    Typed(typed, "zap").key("RETURN").wait(5).quit();
    for (int i = 0; i < 5; ++i) clicked.press("BS");
    clicked.type("ZAP").press("ENTR").wait(5).quit();

    ASSERT_EQ(Run(clicked, {"A.JUB"}).status, 0);
    const std::string written = Read("ZAP.jub");
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written, a_) << "the stroke is saved";
    fs::remove(Path("ZAP.jub"));

    ASSERT_EQ(Run(typed, {"A.JUB"}).status, 0);
    EXPECT_EQ(Ended().field("bankFileName"), "\"ZAP.jub\"");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.JUB", "B.JUB", "ZAP.jub"}));
    EXPECT_EQ(Read("ZAP.jub"), written);
    EXPECT_EQ(Read("A.JUB"), a_);
}

struct TypedNameCase {
    const char* name;
    std::function<void(Script&)> keys;  // on the keyboard over "A.JUB", the cursor at its end
    const char* saved;                   // the bank's name after it; "A.JUB" when nothing is saved
};

void PrintTo(const TypedNameCase& c, std::ostream* os) { *os << c.name; }

const TypedNameCase kTypedNames[] = {
    {"LettersAsCapitals", [](Script& s) { Typed(Backspaces(s, 5), "qQz").key("RETURN"); }, "\"QQZ.jub\""},
    {"DigitsAndFirstSigns", [](Script& s) { Typed(Backspaces(s, 5), "0-^@[;:],_").key("RETURN"); },
     "\"0-^@[;:].jub\""},
    // SHIFT gives a key's second sign as the keyboard types it.
    {"SecondSigns", [](Script& s) { Typed(Backspaces(s, 5), "!#$%&'()", "shift").key("RETURN"); },
     "\"!#$%&'().jub\""},
    {"MoreSecondSigns", [](Script& s) { Typed(Backspaces(s, 5), "=~{+*}<>", "shift").key("RETURN"); },
     "\"=~{+*}<>.jub\""},
    {"LastSecondSigns", [](Script& s) { Typed(Backspaces(s, 5), "?|`", "shift").key("RETURN"); }, "\"?|`.jub\""},
    {"ACapitalWithShift", [](Script& s) { Typed(Backspaces(s, 5), "Q", "shift").key("RETURN"); }, "\"Q.jub\""},
    // The cursor keys move where the next character goes; BS takes the one
    // before the cursor.
    {"LeftRightAndBs",
     [](Script& s) { Typed(Backspaces(s, 5), "ab").key("LEFT").key("c").key("RIGHT").key("d").key("RETURN"); },
     "\"ACBD.jub\""},
    {"BsInTheMiddle", [](Script& s) { s.key("LEFT").key("LEFT").key("LEFT").key("BS").key("RETURN"); }, "\"AJUB.jub\""},
    // Keys that do nothing on the keyboard, or that it does not have.
    {"KeysThatChangeNothing",
     [](Script& s) {
         Typed(Backspaces(s, 5), "a").key("SPACE").key("TAB").key("UP").key("DOWN").key("b ctrl").key("c grph");
         s.key("F1").key("DEL").key("HOME").key("d").key("RETURN");
     },
     "\"AD.jub\""},
    // A typed sign is the sign typed, whatever the keyboard's own shift shows.
    {"TheOnScreenShiftLeavesTypedSigns",
     [](Script& s) { Backspaces(s, 5).press("SHIFT").key("1").press("1").key("RETURN"); }, "\"1!.jub\""},
    {"EscGivesUp", [](Script& s) { Typed(s, "qq").key("ESC"); }, "\"A.JUB\""},
    {"ReturnOnNoNameSavesNothing", [](Script& s) { Backspaces(s, 5).key("RETURN"); }, "\"A.JUB\""},
};

class TypedOnTheKeyboard : public TwoBanks, public ::testing::WithParamInterface<TypedNameCase> {};

TEST_P(TypedOnTheKeyboard, EditsTheName) {
    const TypedNameCase& c = GetParam();
    Script s = Keyboard();
    c.keys(s);
    s.wait(5).quit();
    ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
    EXPECT_EQ(Ended().field("bankFileName"), c.saved);
    std::vector<std::string> names = {"A.JUB", "B.JUB"};
    const std::string saved = std::string(c.saved).substr(1, std::strlen(c.saved) - 2);
    if (saved != "A.JUB") {
        names.push_back(saved);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Read(saved), a_);
    }
    EXPECT_EQ(Names(), names);
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedOnTheKeyboard, ::testing::ValuesIn(kTypedNames),
                         [](const auto& info) { return std::string(info.param.name); });

// The Z key's box on the screen, and a place on the keyboard window beside
// every key.
constexpr Box kZKey = {180 + 64, 90 + 76, 180 + 86, 90 + 98};
constexpr int kBesideX = 200, kBesideY = 212;

// A typed key flashes as a clicked one: its box inverted in all four planes
// (colour c shows as 15 - c), for the six frames after the pointer's hide,
// then as before.
TEST_F(TwoBanks, ATypedKeyFlashesItsKeyAsAClickDoes) {
    // The screenshots at the end of runs cut off after `limit` retraces.
    auto at = [&](const Script& s, int limit) {
        Run(s, {"A.JUB"}, limit, {"--shot", "end.png"});
        return Shot("end.png");
    };
    // The colour numbers of the screen's colours.
    const std::array<Rgb, 16>& colours = Colours();
    auto numberOf = [&](Rgb c) {
        int n = -1;
        for (int i = 0; i < 16; ++i)
            if (colours[size_t(i)] == c) n = n < 0 ? i : -2;
        return n;
    };
    auto keyBox = [](const Image& img) { return pictures::Crop(img, {kZKey.x1, kZKey.y1, kZKey.x2, kZKey.y2}); };

    // The frames at which the key shows other than at rest, and the first
    // of their pictures.
    auto flash = [&](const Script& s, int from, Image& shown) {
        const std::vector<uint8_t> rest = keyBox(at(s, from));
        std::vector<int> frames;
        for (int limit = from + 1; limit < from + 60; ++limit) {
            Image img = at(s, limit);
            if (keyBox(img) == rest) continue;
            if (frames.empty()) shown = img;
            frames.push_back(limit);
        }
        return frames;
    };
    Script typed = Keyboard(), clicked = Keyboard();
    typed.move(kBesideX, kBesideY).wait(40).key("z");
    clicked.move((kZKey.x1 + kZKey.x2) / 2, (kZKey.y1 + kZKey.y2) / 2).wait(40).line("down left").wait(1).line("up left");
    // By frame 90 the keyboard is open and the pointer rests; the scripts
    // wait on.
    constexpr int kResting = 90;
    Image rest = at(typed, kResting), typedFlash, clickedFlash;
    ASSERT_TRUE(rest.IsScreen());
    const std::vector<int> typedFrames = flash(typed, kResting, typedFlash);
    const std::vector<int> clickedFrames = flash(clicked, kResting, clickedFlash);
    ASSERT_FALSE(typedFrames.empty());
    ASSERT_FALSE(clickedFrames.empty());
    // One unbroken flash each: eight frames for the typed key (the pointer's
    // hide of two, then six), two more for the click's frame held down and
    // its release seen.
    EXPECT_EQ(typedFrames.back() - typedFrames.front() + 1, int(typedFrames.size()));
    EXPECT_EQ(typedFrames.size(), 8u);
    EXPECT_EQ(clickedFrames.back() - clickedFrames.front() + 1, int(clickedFrames.size()));
    for (int y = kZKey.y1; y <= kZKey.y2; ++y)
        for (int x = kZKey.x1; x <= kZKey.x2; ++x) {
            const int before = numberOf(rest.colour(x, y));
            ASSERT_GE(before, 0) << x << ", " << y;
            ASSERT_EQ(typedFlash.colour(x, y), colours[size_t(15 - before)]) << x << ", " << y;
        }
    // The clicked key shows the same, under the pointer.
    const int px = (kZKey.x1 + kZKey.x2) / 2, py = (kZKey.y1 + kZKey.y2) / 2;
    EXPECT_EQ(CountDifferences(typedFlash, clickedFlash, kZKey, {px, py, px + 15, py + 15}), 0);
    EXPECT_NE(CountDifferences(rest, clickedFlash, kZKey, {px, py, px + 15, py + 15}), 0);
}

// The load list and the save dialog close on a key, as ever, whichever key
// it is: nothing is loaded or saved.
TEST_F(TwoBanks, TheListAndTheSaveDialogStillCloseOnAnyKey) {
    for (const char* key : {"RETURN", "5", "BS", "ESC", "z"}) {
        SCOPED_TRACE(key);
        Script s;
        s.openLoad().move(100, RowY(1) + 8).wait(2).key(key).wait(5);
        s.openSave().move(100, SaveRowY(0) + 8).wait(2).key(key).wait(5).quit();
        ASSERT_EQ(Run(s, {"A.JUB"}).status, 0);
        EXPECT_EQ(Ended().field("bankFileName"), "\"A.JUB\"");
        EXPECT_EQ(Ended().field("editBuffer"), "[440, 880]");
        EXPECT_EQ(Names(), (std::vector<std::string>{"A.JUB", "B.JUB"}));
    }
}

}  // namespace
