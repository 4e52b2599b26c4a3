// The editor end to end through the headless host: the first screen, a bank
// named on the command line, effects chosen by key and by mouse and heard in
// the beeper log, strokes on the graph, the readout, undo, the version window
// and quitting.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/main_panel.h"
#include "kit.h"
#include "tests/headless_run.h"
#include "tests/pictures.h"
#include "tests/scratch.h"
#include "tests/sounds.h"
#include "tests/state_json.h"

namespace fs = std::filesystem;

namespace {

using headless_run::Result;
using pictures::Colours;
using pictures::Differences;
using pictures::Drawn;
using pictures::Fill;
using pictures::Image;
using pictures::Rgb;
using pictures::Shadowed;
using scratch::ReadFile;
using scratch::WriteFile;
using sounds::Beep;
using sounds::BeeperLog;
using sounds::Divisors;
using sounds::WavSamples;
using state_json::Number;
using state_json::Numbers;
using state_json::Slots;

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";

// One effect of a bank fixture: its comment lines (each starting with ';')
// and its values.
struct FixtureEffect {
    std::vector<std::string> comments;
    std::vector<int> values;
};

// A bank file: a five-line header, then each effect's comment lines, values
// and ending 0.
std::string BankText(const std::vector<FixtureEffect>& effects) {
    std::string t = ";\r\n; a bank of the editor's tests\r\n;\r\n;\r\n;\r\n";
    for (const FixtureEffect& e : effects) {
        for (const std::string& c : e.comments) t += c + "\r\n";
        for (int v : e.values) t += std::to_string(v) + "\r\n";
        t += "0\r\n\r\n";
    }
    return t;
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        dir_ = scratch_.path();
        ASSERT_TRUE(fs::exists(kHost)) << kHost;
        ASSERT_TRUE(fs::exists(pictures::kShippedPatterns)) << pictures::kShippedPatterns;
    }

    Result Run(const std::vector<std::string>& args, const std::string& script) {
        return headless_run::RunScript(dir_, kHost, script, args);
    }

    void Bank(const std::string& name, const std::vector<FixtureEffect>& effects) {
        WriteFile(dir_ / name, BankText(effects));
    }
    Image Shot(const std::string& name) { return pictures::ReadPng((dir_ / name).string()); }
    std::string Text(const std::string& name) { return ReadFile(dir_ / name); }

    scratch::Dir scratch_{"jube-editor"};
    fs::path dir_;
};

// ---- Geometry of the screen --------------------------------------------------

// A point of the graph: position p (1-255) and level L (1-175).
int GraphX(int position) { return 2 * position + 123; }
int GraphY(int level) { return 256 - level; }
struct Point { int x, y; };

// The main panel's records as drawn at (0, 44): what the first screen shows,
// record by record; a pattern's colour is its pattern number.
enum { kLabel, kPattern, kFill };
struct PanelRecord {
    int kind, x1, y1, x2, y2;
    const char* label = "";
    int colour;
};
const PanelRecord kPanel[] = {
    {.kind = kLabel, .x1 = 24, .y1 = 4, .x2 = 56, .y2 = 20, .label = "mode", .colour = 9},
    {.kind = kPattern, .x1 = 8, .y1 = 22, .x2 = 24, .y2 = 38, .colour = 0},
    {.kind = kPattern, .x1 = 32, .y1 = 22, .x2 = 48, .y2 = 38, .colour = 1},
    {.kind = kPattern, .x1 = 56, .y1 = 22, .x2 = 72, .y2 = 38, .colour = 0},
    {.kind = kPattern, .x1 = 8, .y1 = 40, .x2 = 24, .y2 = 56, .colour = 2},
    {.kind = kPattern, .x1 = 32, .y1 = 40, .x2 = 48, .y2 = 56, .colour = 64},
    {.kind = kPattern, .x1 = 56, .y1 = 40, .x2 = 72, .y2 = 56, .colour = 65},
    {.kind = kLabel, .x1 = 24, .y1 = 60, .x2 = 56, .y2 = 76, .label = "over", .colour = 9},
    {.kind = kPattern, .x1 = 8, .y1 = 78, .x2 = 24, .y2 = 94, .colour = 3},
    {.kind = kPattern, .x1 = 32, .y1 = 78, .x2 = 48, .y2 = 94, .colour = 4},
    {.kind = kPattern, .x1 = 56, .y1 = 78, .x2 = 72, .y2 = 94, .colour = 5},
    {.kind = kPattern, .x1 = 8, .y1 = 96, .x2 = 24, .y2 = 112, .colour = 6},
    {.kind = kPattern, .x1 = 32, .y1 = 96, .x2 = 48, .y2 = 112, .colour = 7},
    {.kind = kPattern, .x1 = 56, .y1 = 96, .x2 = 72, .y2 = 112, .colour = 8},
    {.kind = kLabel, .x1 = 24, .y1 = 116, .x2 = 56, .y2 = 132, .label = "edit", .colour = 9},
    {.kind = kPattern, .x1 = 8, .y1 = 134, .x2 = 24, .y2 = 150, .colour = 9},
    {.kind = kPattern, .x1 = 32, .y1 = 134, .x2 = 48, .y2 = 150, .colour = 10},
    {.kind = kPattern, .x1 = 56, .y1 = 134, .x2 = 72, .y2 = 150, .colour = 11},
    {.kind = kLabel, .x1 = 24, .y1 = 154, .x2 = 56, .y2 = 170, .label = "file", .colour = 9},
    {.kind = kPattern, .x1 = 8, .y1 = 172, .x2 = 24, .y2 = 188, .colour = 12},
    {.kind = kPattern, .x1 = 32, .y1 = 172, .x2 = 48, .y2 = 188, .colour = 13},
    {.kind = kPattern, .x1 = 56, .y1 = 172, .x2 = 72, .y2 = 188, .colour = 14},
    {.kind = kPattern, .x1 = 8, .y1 = 210, .x2 = 24, .y2 = 226, .colour = 28},
    {.kind = kPattern, .x1 = 32, .y1 = 210, .x2 = 48, .y2 = 226, .colour = 29},
    {.kind = kLabel, .x1 = 24, .y1 = 192, .x2 = 56, .y2 = 208, .label = "misc", .colour = 9},
    {.kind = kFill, .x1 = 50, .y1 = 29, .x2 = 53, .y2 = 30, .colour = 9},
};

// A script's click on the middle of panel record i.
std::string ClickPanel(int i) {
    const PanelRecord& r = kPanel[i];
    return "click " + std::to_string((r.x1 + r.x2) / 2) + " " + std::to_string((r.y1 + r.y2) / 2 + 44) + "\n";
}
// A script's click in the graph at position p, level L.
std::string ClickGraph(int position, int level) {
    return "click " + std::to_string(GraphX(position)) + " " + std::to_string(GraphY(level)) + "\n";
}

// The fixed parts of the main screen around the graph, drawn with the kit:
// the graph area, its axes and ticks, the limit lines, the "Dt" (or "Hz")
// labels of the value axis and the labels of the time axis.
void DrawGraphAndScales(bool hz = false) {
    Fill(14, 84, 65, 639, 279);
    Fill(0, 124, 80, 635, 256);
    GrcgSetColor(0xC0, 1);
    HLine(124, 635, 256);
    VLine(124, 80, 256);
    GrcgOff();
    char label[16];
    for (int i = 0; i <= 12; ++i) {
        GrcgSetColor(0xC0, 1);
        VLine(124 + 40 * i, 256, 259);
        GrcgOff();
        std::snprintf(label, sizeof label, "%3d", 20 * i);
        PutGraphicText(110 + 40 * i, 260, 14, label, 9);
    }
    PutGraphicText(124, 65, 16, hz ? "Hz" : "Dt", 9);
    for (int i = 0; i <= 11; ++i) {
        GrcgSetColor(0xC0, 1);
        HLine(120, 124, 80 + 16 * i);
        GrcgOff();
        std::snprintf(label, sizeof label, "%5d", hz ? 65536 >> i : 16 * (11 - i));
        PutGraphicText(84, 72 + 16 * i, 14, label, 9);
    }
    Fill(0, 125, 81, 635, 255);
    GrcgSetColor(0xC0, 14);
    HLine(124, 635, 252);
    HLine(124, 635, 97);
    GrcgOff();
}

// The 32 effect boxes with their numbers, box `highlighted` under the marker.
void DrawEffectBoxes(int highlighted) {
    for (int i = 0; i < 32; ++i) PutPattern(124 + 16 * i, 48, 60);
    for (int k = 1; k <= 9; ++k) PutPattern(112 + 16 * k, 48, 48 + k);
    for (int k = 10; k <= 32; ++k) {
        PutPattern(108 + 16 * k, 48, 48 + k / 10);
        PutPattern(116 + 16 * k, 48, 48 + k % 10);
    }
    if (highlighted >= 0) PutPattern(124 + 16 * highlighted, 48, 61);
}

// The left panel with these records selected; at start "Dt", line, stride
// 1 and phase 1.
void DrawPanel(std::vector<int> selected = {PanelLine, PanelScaleDt, PanelStride1, PanelPhase1}) {
    Fill(1, 0, 44, 80, 276);
    Fill(14, 2, 46, 78, 274);
    GrcgSetColor(0xC0, 8);
    HLine(2, 78, 46);
    VLine(2, 46, 274);
    GrcgSetColor(0xC0, 15);
    HLine(3, 78, 274);
    VLine(78, 47, 274);
    GrcgOff();
    for (const PanelRecord& r : kPanel) {
        if (r.kind == kLabel) Shadowed(r.x1, r.y1 + 44, r.label, r.colour);
        if (r.kind == kPattern) PutPattern(r.x1, r.y1 + 44, r.colour);
        if (r.kind == kFill) Fill(r.colour, r.x1, r.y1 + 44, r.x2, r.y2 + 44);
    }
    for (int i : selected) PutPattern(kPanel[i].x1, kPanel[i].y1 + 44, kPanel[i].colour + 16);
}

// The title bar, its bank title strip holding `title` (none when empty).
void DrawTitleBar(const std::string& title) {
    Fill(15, 0, 0, 638, 16);
    Fill(8, 2, 2, 639, 18);
    Fill(7, 1, 1, 638, 17);
    // "JUBE:効果音エディタ"
    Shadowed(16, 1, "JUBE:\x8c\xf8\x89\xca\x89\xb9\x83\x47\x83\x66\x83\x42\x83\x5e", 1);
    if (!title.empty()) Shadowed(170, 1, title.c_str(), 9);
}

// The comment panel with these lines.
void DrawCommentPanel(const std::vector<std::string>& lines) {
    Fill(1, 2, 286, 639, 383);
    Fill(15, 0, 284, 635, 381);
    Fill(14, 4, 288, 631, 379);
    for (size_t i = 0; i < lines.size(); ++i) Shadowed(8, 288 + 16 * int(i), lines[i].c_str(), 9);
}

}  // namespace

// The first screen without a bank: as the reviewed golden screenshot shows
// it, and exactly at the places whose drawing is fixed.
TEST_F(EditorTest, TheFirstScreen) {
    Result r = Run({"--limit", "40"}, "move 600 30\nwait 5\nshot first.png\n");
    EXPECT_EQ(r.status, 124) << r.err;
    Image shot = Shot("first.png");
    ASSERT_EQ(shot.w, kScreenW);

    EXPECT_EQ(pictures::AgainstGolden(dir_ / "first.png", "first_screen"), "");

    const auto& c = Colours();
    struct Place { int x, y, colour; const char* what; };
    const Place places[] = {
        {.x = 0, .y = 0, .colour = 15, .what = "title bar, light top-left edge"},
        {.x = 638, .y = 0, .colour = 15, .what = "title bar, top edge"},
        {.x = 0, .y = 16, .colour = 15, .what = "title bar, left edge"},
        {.x = 639, .y = 0, .colour = 14, .what = "background right of the bar"},
        {.x = 0, .y = 17, .colour = 14, .what = "background below the left edge"},
        {.x = 1, .y = 1, .colour = 7, .what = "title bar face"},
        {.x = 638, .y = 17, .colour = 7, .what = "title bar face"},
        {.x = 639, .y = 18, .colour = 8, .what = "title bar, grey bottom-right edge"},
        {.x = 2, .y = 18, .colour = 8, .what = "title bar, bottom edge"},
        {.x = 639, .y = 2, .colour = 8, .what = "title bar, right edge"},
        {.x = 0, .y = 44, .colour = 1, .what = "panel rim"},
        {.x = 80, .y = 276, .colour = 1, .what = "panel rim"},
        {.x = 1, .y = 275, .colour = 1, .what = "panel rim"},
        {.x = 80, .y = 44, .colour = 1, .what = "panel rim"},
        {.x = 2, .y = 46, .colour = 8, .what = "panel, dark top-left edge"},
        {.x = 78, .y = 46, .colour = 8, .what = "panel, dark top edge"},
        {.x = 2, .y = 274, .colour = 8, .what = "panel, dark left edge"},
        {.x = 3, .y = 274, .colour = 15, .what = "panel, light bottom edge"},
        {.x = 78, .y = 274, .colour = 15, .what = "panel, light corner"},
        {.x = 78, .y = 47, .colour = 15, .what = "panel, light right edge"},
        {.x = 3, .y = 47, .colour = 14, .what = "panel face"},
        {.x = 77, .y = 273, .colour = 14, .what = "panel face"},
        {.x = 124, .y = 80, .colour = 1, .what = "value axis"},
        {.x = 124, .y = 256, .colour = 1, .what = "axes' corner"},
        {.x = 635, .y = 256, .colour = 1, .what = "time axis"},
        {.x = 635, .y = 80, .colour = 0, .what = "graph area"},
        {.x = 125, .y = 81, .colour = 0, .what = "graph area"},
        {.x = 635, .y = 255, .colour = 0, .what = "graph area"},
        {.x = 636, .y = 150, .colour = 14, .what = "background right of the graph"},
        {.x = 124, .y = 97, .colour = 14, .what = "upper limit line"},
        {.x = 635, .y = 97, .colour = 14, .what = "upper limit line"},
        {.x = 124, .y = 252, .colour = 14, .what = "lower limit line"},
        {.x = 635, .y = 252, .colour = 14, .what = "lower limit line"},
        {.x = 0, .y = 284, .colour = 15, .what = "comment panel"},
        {.x = 635, .y = 381, .colour = 15, .what = "comment panel"},
        {.x = 639, .y = 383, .colour = 1, .what = "comment panel's shadow"},
        {.x = 636, .y = 286, .colour = 1, .what = "comment panel's shadow"},
        {.x = 2, .y = 383, .colour = 1, .what = "comment panel's shadow"},
        {.x = 1, .y = 383, .colour = 14, .what = "left of the shadow"},
        {.x = 636, .y = 285, .colour = 14, .what = "above the shadow"},
        {.x = 3, .y = 287, .colour = 15, .what = "comment panel's edge"},
        {.x = 4, .y = 288, .colour = 14, .what = "comment panel's face"},
        {.x = 631, .y = 379, .colour = 14, .what = "comment panel's face"},
        {.x = 632, .y = 380, .colour = 15, .what = "comment panel's edge"},
    };
    for (const Place& p : places) EXPECT_EQ(shot.colour(p.x, p.y), c[p.colour]) << p.what << " at " << p.x << ", " << p.y;
    for (int x = 124; x <= 635; ++x) {
        EXPECT_EQ(shot.colour(x, 97), c[14]) << "the limit line of 32000 at x " << x;
        EXPECT_EQ(shot.colour(x, 252), c[14]) << "the limit line of 40 at x " << x;
    }
    int wrong = 0;
    for (int y = 81; y <= 255; ++y)
        for (int x = 125; x <= 635; ++x)
            if (y != 97 && y != 252) wrong += !(shot.colour(x, y) == c[0]);
    EXPECT_EQ(wrong, 0) << "an empty graph";
    wrong = 0;
    for (int y = 1; y <= 16; ++y)
        for (int x = 170; x <= 550; ++x) wrong += !(shot.colour(x, y) == c[7]);
    EXPECT_EQ(wrong, 0) << "without a bank the title strip is empty";
    wrong = 0;
    for (int y = 288; y <= 379; ++y)
        for (int x = 4; x <= 631; ++x) wrong += !(shot.colour(x, y) == c[14]);
    EXPECT_EQ(wrong, 0) << "no comment lines";

    Image drawn = Drawn([] {
        Fill(14, 0, 0, 639, 399);
        DrawTitleBar("");
        DrawGraphAndScales();
        DrawEffectBoxes(0);
        DrawPanel();
        DrawCommentPanel({});
    });
    EXPECT_EQ(Differences(shot, drawn, {0, 0, 553, 18}), "") << "the title bar";
    EXPECT_EQ(Differences(shot, drawn, {84, 65, 639, 279}), "") << "the graph and its scales";
    EXPECT_EQ(Differences(shot, drawn, {124, 48, 635, 63}), "") << "the effect boxes, box 1 highlighted";
    EXPECT_EQ(Differences(shot, drawn, {0, 44, 80, 276}), "") << "the left panel";
    EXPECT_EQ(Differences(shot, drawn, {0, 284, 639, 383}), "") << "the comment panel";
    Image unmarked = Drawn([] {
        Fill(14, 0, 0, 639, 399);
        DrawEffectBoxes(-1);
    });
    EXPECT_NE(Differences(shot, unmarked, {124, 48, 139, 63}), "") << "box 1 shows no highlight";
}

// A bank named on the command line: its title, effect 1 drawn and its
// comment lines shown; nothing sounds until a key is pressed.
TEST_F(EditorTest, TheBankNamedOnTheCommandLineIsShownAndNotPlayed) {
    Bank("TRIO.JUB", {{{"; first line", "; second line"}, {440, 880, 1000, 2000}}, {{}, {1500, 1500}}, {{}, {3000}}});
    Result quiet = Run({"--limit", "60", "--beeper-log", "quiet.log", "TRIO.JUB"},
                       "move 600 30\nwait 5\nshot loaded.png\nwait 20\n");
    EXPECT_EQ(quiet.status, 124) << quiet.err;
    EXPECT_EQ(Divisors(BeeperLog(Text("quiet.log"))), std::vector<int>{}) << "sounded before a key";
    Result keyed = Run({"--limit", "60", "--beeper-log", "keyed.log", "TRIO.JUB"}, "wait 5\nkey 1\nwait 20\n");
    EXPECT_EQ(keyed.status, 124) << keyed.err;
    EXPECT_EQ(Divisors(BeeperLog(Text("keyed.log"))), (std::vector<int>{5585, 2792, 2457, 1228}));

    Image shot = Shot("loaded.png");
    ASSERT_EQ(shot.w, kScreenW);
    std::string title = "[( 3):TRIO.JUB";
    title += std::string(40 - 8, ' ') + "]";
    Image drawn = Drawn([&] {
        Fill(14, 0, 0, 639, 399);
        DrawTitleBar(title);
        DrawCommentPanel({"; first line", "; second line"});
    });
    EXPECT_EQ(Differences(shot, drawn, {0, 0, 553, 18}), "") << "the title " << title;
    EXPECT_EQ(Differences(shot, drawn, {0, 284, 639, 383}), "") << "effect 1's comment lines";

    // 440, 880, 1000, 2000 lie on levels 59, 75, 79 and 95, at x 126-132,
    // after a flat stub from x 125.
    const auto& c = Colours();
    const Point points[] = {{125, 197}, {126, 197}, {128, 181}, {130, 177}, {132, 161}};
    for (const Point& p : points) EXPECT_EQ(shot.colour(p.x, p.y), c[7]) << p.x << ", " << p.y;
    int beyond = 0, curve = 0;
    for (int y = 81; y <= 255; ++y)
        for (int x = 125; x <= 635; ++x)
            if (shot.colour(x, y) == c[7]) ++(x > 132 ? beyond : curve);
    EXPECT_EQ(beyond, 0) << "the curve goes on after the last value";
    EXPECT_GE(curve, 36) << "the lines between the points";
    Image box = Drawn([] {
        Fill(14, 0, 0, 639, 399);
        DrawEffectBoxes(0);
    });
    EXPECT_EQ(Differences(shot, box, {124, 48, 635, 63}), "") << "box 1 highlighted";
}

// Keys choose an effect and play it: '1'-'9', 'a'-'w' and 'A'-'W' choose
// slots 0-31, space the current one again, the arrows the next and the
// previous, wrapping at the bank's effect count. A key typed with SHIFT,
// GRPH or CTRL held chooses nothing.
TEST_F(EditorTest, KeysChooseAndPlayEffects) {
    auto divisor = [](int slot) { return 2457600 / (1000 + 100 * slot); };
    std::vector<FixtureEffect> all;
    for (int s = 0; s < 32; ++s) all.push_back({{}, {1000 + 100 * s}});
    Bank("ALL.JUB", all);
    std::string script = "wait 3\n";
    std::vector<int> want;
    auto type = [&](const std::string& key, int slot) {
        script += "key " + key + "\nwait 3\n";
        if (slot >= 0) want.push_back(divisor(slot));
    };
    for (int k = 0; k < 9; ++k) type(std::string(1, char('1' + k)), k);
    for (int k = 0; k < 23; ++k) type(std::string(1, char('a' + k)), 9 + k);
    for (int k = 0; k < 23; ++k) type(std::string(1, char('A' + k)), 9 + k);
    type("5", 4);
    type("SPACE", 4);
    type("w", 31);
    type("RIGHT", 0);
    type("LEFT", 31);
    type("LEFT", 30);
    for (const char* none : {"a shift", "A shift", "s ctrl", "LEFT shift", "RIGHT ctrl", "LEFT grph", "1 grph", "x", "0"})
        type(none, -1);
    Result r = Run({"--beeper-log", "keys.log", "--state", "keys.json", "--limit", "600", "ALL.JUB"}, script);
    EXPECT_EQ(r.status, 124) << r.err;
    std::vector<Beep> log = BeeperLog(Text("keys.log"));
    EXPECT_EQ(Divisors(log), want);
    for (size_t i = 0; i + 1 < log.size(); i += 2) {
        EXPECT_TRUE(log[i].on && !log[i + 1].on) << "each one-value effect sounds once, then stops: line " << i;
    }
    EXPECT_EQ(Number(Text("keys.json"), "currentEffect"), 30);

    // In a bank of three the arrows wrap at 3, also from a slot beyond it;
    // slots beyond it are chosen by key and are silent.
    Bank("TRIO.JUB", {{{}, {1000}}, {{}, {1100}}, {{}, {1200}}});
    Result trio = Run({"--beeper-log", "trio.log", "--state", "trio.json", "--limit", "200", "TRIO.JUB"},
                      "wait 3\nkey RIGHT\nwait 3\nkey RIGHT\nwait 3\nkey RIGHT\nwait 3\nkey LEFT\nwait 3\nkey LEFT\n"
                      "wait 3\nkey LEFT\nwait 3\nkey LEFT\nwait 3\nkey 9\nwait 3\nkey RIGHT\nwait 3\nkey 9\nwait 3\n"
                      "key LEFT\nwait 3\n");
    EXPECT_EQ(trio.status, 124) << trio.err;
    EXPECT_EQ(Divisors(BeeperLog(Text("trio.log"))),
              (std::vector<int>{divisor(1), divisor(2), divisor(0), divisor(2), divisor(1), divisor(0), divisor(2),
                                divisor(0)}));
    EXPECT_EQ(Number(Text("trio.json"), "currentEffect"), 7);

    // With no effect at all the left arrow stays on slot 0.
    Result empty = Run({"--state", "empty.json", "--limit", "100", "--shot", "empty.png"}, "wait 3\nkey LEFT\nwait 3\nkey LEFT\nwait 3\n");
    EXPECT_EQ(empty.status, 124) << empty.err;
    EXPECT_EQ(Number(Text("empty.json"), "currentEffect"), 0);
    EXPECT_EQ(Number(Text("empty.json"), "effectCount"), 0);
}

// Once an effect starts playing, what arrived meanwhile is dropped: a press
// in the same moment as the key that chose the effect, on an effect box or
// on nothing, neither chooses nor plays an effect.
TEST_F(EditorTest, WhatArrivesWithTheKeyThatPlaysAnEffectIsDropped) {
    Bank("TRIO.JUB", {{{}, {1000}}, {{}, {1100}}, {{}, {1200}}});
    struct Case {
        const char* name;
        std::string together;  // given with the key 2 that plays effect 2
    };
    const Case cases[] = {
        {.name = "a press on box 3", .together = "move 164 56\ndown left\nwait 1\nup left\n"},
        {.name = "a press on nothing", .together = "move 100 30\ndown left\nwait 1\nup left\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Run({"--limit", "100", "--beeper-log", "drop.log", "--state", "drop.json", "TRIO.JUB"},
                       "wait 3\nkey 2\n" + c.together + "wait 10\n");
        EXPECT_EQ(r.status, 124) << r.err;
        EXPECT_EQ(Divisors(BeeperLog(Text("drop.log"))), std::vector<int>{2457600 / 1100});
        EXPECT_EQ(Number(Text("drop.json"), "currentEffect"), 1);
    }
}

// The frequency 200-12000 Hz (in steps of 10) at which the samples between
// the two times (microseconds) have the most power, under a Hann window.
double StrongestTone(const std::vector<int16_t>& samples, uint64_t fromUs, uint64_t toUs) {
    size_t a = size_t(fromUs * 48000 / 1000000), b = std::min(samples.size(), size_t(toUs * 48000 / 1000000));
    double best = 0, bestPower = -1;
    for (double f = 200; f <= 12000; f += 10) {
        double re = 0, im = 0;
        for (size_t i = a; i < b; ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i - a) / double(b - a));
            re += w * samples[i] * std::cos(2 * M_PI * f * double(i) / 48000);
            im += w * samples[i] * std::sin(2 * M_PI * f * double(i) / 48000);
        }
        if (re * re + im * im > bestPower) bestPower = re * re + im * im, best = f;
    }
    return best;
}

// An effect of 2000, 1000, 500 and 250 Hz chosen by key sounds with the
// tone counter's divisors of the machine's clock, each value for 4 timer
// ticks but the one set at tick count 16 of twenty, which sounds 8; then the
// beeper goes off. The 2000 Hz value sounds at its tone in the WAV.
TEST_F(EditorTest, AnEffectSoundsItsValuesInTheTimersRotation) {
    struct Case { const char* clock; std::vector<int> divisors; double tickUs; };
    const Case cases[] = {
        {.clock = "10", .divisors = {1228, 2457, 4915, 9830}, .tickUs = 2458 * 1e6 / 2457600},
        {.clock = "8", .divisors = {998, 1996, 3993, 7987}, .tickUs = 1996 * 1e6 / 1996800},
    };
    Bank("TONES.JUB", {{{}, {2000, 1000, 500, 250}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("clock ") + c.clock);
        Result r = Run({"--clock", c.clock, "--beeper-log", "tones.log", "--wav", "tones.wav", "--limit", "120", "TONES.JUB"},
                       "wait 3\nkey 1\nwait 7\nkey 1\nwait 5\nkey SPACE\nwait 9\nkey 1\nwait 4\nkey 1\nwait 6\n");
        EXPECT_EQ(r.status, 124) << r.err;
        std::vector<Beep> log = BeeperLog(Text("tones.log"));
        ASSERT_EQ(log.size(), 25u) << Text("tones.log");
        std::vector<int16_t> samples = WavSamples(Text("tones.wav"));
        std::vector<int> ticksAt;  // every step, in ticks from the first
        std::set<int> rotations;
        for (int play = 0; play < 5; ++play) {
            const Beep* p = &log[5 * play];
            std::vector<int> ticks;
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(p[i].on) << play;
                EXPECT_EQ(p[i].divisor, c.divisors[i]) << play;
                double d = double(p[i + 1].t - p[i].t);
                int n = int(std::lround(d / c.tickUs));
                EXPECT_NEAR(d, n * c.tickUs, 2.0) << "play " << play << " value " << i;
                ticks.push_back(n);
            }
            EXPECT_FALSE(p[4].on) << play;
            std::vector<int> sorted = ticks;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (std::vector<int>{4, 4, 4, 8})) << "play " << play;
            rotations.insert(int(std::find(ticks.begin(), ticks.end(), 8) - ticks.begin()));
            for (int i = 0; i <= 4; ++i) ticksAt.push_back(int(std::lround(double(p[i].t - log[0].t) / c.tickUs)));
            double tone = StrongestTone(samples, p[0].t + 1000, p[1].t + 250);
            EXPECT_NEAR(tone, 2457600.0 / 1228, 120) << "play " << play;
        }
        // Steps come every 4 ticks, at four of the five counts of each
        // twenty; the 8-tick value always ends at the same count.
        std::set<int> counts;
        for (int n : ticksAt) {
            EXPECT_EQ(n % 4, 0) << n;
            counts.insert(((n % 20) + 20) % 20);
        }
        EXPECT_EQ(counts.size(), 4u);
        EXPECT_GE(rotations.size(), 2u) << "the plays all began at the same count; the script should vary them";
    }
}

// The level scale: four bits of mantissa over the powers of two.
uint16_t ValueOf(int level) {
    long v = long(16 + level % 16) << (level / 16 + 1);
    return uint16_t(std::clamp(v, 40L, 32000L));
}
int LevelOf(uint16_t v) {
    v = std::clamp<uint16_t>(v, 40, 32000);
    int p = 15;
    while (!(v >> p)) --p;
    return 16 * (p - 5) + ((v >> (p - 4)) & 15);
}

// The sine over a stroke from level b at index 0 to level d at index diff,
// as the drawing steps give it on the "Dt" scale.
std::vector<int> SineStroke(int b, int d, int diff) {
    std::vector<int> out;
    int sgn = b <= d ? 1 : -1, lo = std::min(b, d), hi = std::max(b, d);
    int half = (hi - lo) / 2, mid = lo + half;
    for (int k = 0; k <= diff; ++k) {
        int t = k * 255 / diff;
        int w = int(std::lround(256 * std::sin(2 * M_PI * t / 256)));
        out.push_back(ValueOf(mid + sgn * ((w * half) >> 8)));
    }
    return out;
}

// Two presses in the graph rewrite the effect from the first to the second
// with the panel's scale, shape, stride and phase; the effect's slot and the
// edit buffer hold exactly the values, and the graph shows them.
TEST_F(EditorTest, TwoPressesInTheGraphDrawAStroke) {
    struct Case {
        const char* name;
        std::vector<int> effect;  // effect 1 before
        std::string panel;        // panel clicks before the stroke
        int from[2], to[2];       // position and level of the two presses
        std::vector<int> want;
    };
    const std::vector<int> nine(9, 1000);
    const Case cases[] = {
        {.name = "line on the Dt scale",
         .effect = {},
         .panel = "",
         .from = {1, 100},
         .to = {5, 60},
         .want = {2560, 1664, 1024, 704, 448}},
        {.name = "line on the Hz scale",
         .effect = {},
         .panel = ClickPanel(PanelScaleHz),
         .from = {1, 100},
         .to = {5, 60},
         .want = {2560, 2032, 1504, 976, 448}},
        {.name = "sine over 200 positions",
         .effect = {},
         .panel = ClickPanel(PanelSine),
         .from = {1, 60},
         .to = {200, 140},
         .want = SineStroke(60, 140, 199)},
        {.name = "stride 3, phase 2 over positions 1-9",
         .effect = nine,
         .panel = ClickPanel(PanelStride3) + ClickPanel(PanelPhase2),
         .from = {1, 100},
         .to = {9, 20},
         .want = {1000, 1664, 1000, 1000, 448, 1000, 1000, 120, 1000}},
        {.name = "stride 3, phase 2 past the end",
         .effect = nine,
         .panel = ClickPanel(PanelStride3) + ClickPanel(PanelPhase2),
         .from = {1, 100},
         .to = {12, 20},
         .want = {1000, 1856, 1000, 1000, 736, 1000, 1000, 288, 1000, 152, 112, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bank("ONE.JUB", {{{}, c.effect}});
        std::string script = "wait 3\n" + c.panel + ClickGraph(c.from[0], c.from[1]) + "wait 2\n" +
                             ClickGraph(c.to[0], c.to[1]) + "wait 2\nmove 600 30\nwait 3\nshot stroke.png\n";
        Result r = Run({"--state", "stroke.json", "--beeper-log", "stroke.log", "--limit", "200", "ONE.JUB"}, script);
        EXPECT_EQ(r.status, 124) << r.err;
        std::string state = Text("stroke.json");
        std::vector<std::vector<int>> slots = Slots(state);
        ASSERT_EQ(slots.size(), 32u) << state;
        EXPECT_EQ(slots[0], c.want);
        EXPECT_EQ(Numbers(state, "editBuffer"), c.want);
        EXPECT_EQ(Divisors(BeeperLog(Text("stroke.log"))), std::vector<int>{}) << "a stroke plays nothing";
        Image shot = Shot("stroke.png");
        ASSERT_EQ(shot.w, kScreenW);
        for (size_t i = 0; i < c.want.size(); ++i) {
            int x = 126 + 2 * int(i), y = 256 - LevelOf(uint16_t(c.want[i]));
            EXPECT_EQ(shot.colour(x, y), Colours()[7]) << "value " << i + 1 << " not drawn at " << x << ", " << y;
        }
    }
}

// Which pixels of a box have this colour: '#' or '.', row by row.
std::string Mask(const Image& img, int x1, int y1, int x2, int y2, Rgb colour) {
    std::string m;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) m += img.colour(x, y) == colour ? '#' : '.';
        m += '\n';
    }
    return m;
}

// The readout on text row 4 from column 17, in black over the screen: the
// pixels of its glyphs are black, and no other pixel of its cells is.
std::string ReadoutDifference(const Image& shot, const std::string& text) {
    Image drawn = Drawn([&] {
        Fill(14, 0, 0, 639, 399);
        PutText(17, 4, text.c_str(), 1);
    });
    const Rgb black{0, 0, 0};
    int x1 = 17 * 8, x2 = x1 + 8 * int(text.size()) - 1;
    std::string got = Mask(shot, x1, 64, x2, 79, black), want = Mask(drawn, x1, 64, x2, 79, black);
    if (want.find('#') == std::string::npos) return "the readout's text has no glyphs";
    return got == want ? "" : "row 4 shows\n" + got + "not\n" + want;
}

// The readout under the pointer in the graph: its position and the value of
// its level; SHIFT on an empty effect snaps to position 1 and value 40; with
// an anchor set, the anchor and the pointer.
TEST_F(EditorTest, TheReadoutShowsThePointerAndTheAnchor) {
    Bank("NINE.JUB", {{{}, std::vector<int>(9, 1000)}});
    struct Case { const char* name; std::string script; std::string text; };
    const Case cases[] = {
        {.name = "no anchor", .script = "move 133 156\n", .text = "(  5, 2560)-            "},
        {.name = "no anchor, beyond the last value", .script = "move 163 206\n", .text = "(  9,  288)-            "},
        {.name = "SHIFT held on an empty effect", .script = "key 5\nwait 2\nhold shift\nmove 163 206\n", .text = "(  1,   40)-            "},
        {.name = "an anchor set", .script = ClickGraph(5, 100) + "wait 2\nmove 147 206\n", .text = "(  5, 2560)-( 12,  288)            "},
    };
    for (const Case& c : cases) {
        Result r = Run({"--limit", "100", "NINE.JUB"}, "wait 3\n" + c.script + "wait 3\nshot readout.png\n");
        EXPECT_EQ(r.status, 124) << c.name << r.err;
        Image shot = Shot("readout.png");
        ASSERT_EQ(shot.w, kScreenW) << c.name;
        EXPECT_EQ(ReadoutDifference(shot, c.text), "") << c.name;
    }
}

// The undo button exchanges the effect with its state before the last
// change, and back on a second press; the screen shows each state again.
TEST_F(EditorTest, UndoTwiceRestoresTheEffect) {
    const std::vector<int> before{1000, 1000, 1000, 1000, 1000}, stroked{2560, 1664, 1024, 704, 448};
    Bank("FIVE.JUB", {{{}, before}});
    const std::string undo = ClickPanel(PanelUndo) + "wait 3\n";
    const std::string script = "wait 3\nmove 16 262\nwait 3\nshot before.png\n" + ClickGraph(1, 100) + "wait 2\n" +
                               ClickGraph(5, 60) + "wait 2\nmove 16 262\nwait 3\nshot stroked.png\n" + undo +
                               "shot undone.png\n";
    Result once = Run({"--limit", "200", "--state", "once.json", "--beeper-log", "undo.log", "FIVE.JUB"}, script);
    EXPECT_EQ(once.status, 124) << once.err;
    std::string state = Text("once.json");
    EXPECT_EQ(Slots(state).at(0), before);
    EXPECT_EQ(Numbers(state, "editBuffer"), before);
    EXPECT_EQ(Numbers(state, "undoBuffer"), stroked);
    EXPECT_EQ(Differences(Shot("undone.png"), Shot("before.png"), {0, 0, 639, 399}), "");
    EXPECT_NE(Differences(Shot("stroked.png"), Shot("before.png"), {125, 81, 634, 255}), "");
    EXPECT_EQ(Divisors(BeeperLog(Text("undo.log"))), std::vector<int>{}) << "undo plays nothing";

    Result twice = Run({"--limit", "200", "--state", "twice.json", "FIVE.JUB"}, script + undo + "shot redone.png\n");
    EXPECT_EQ(twice.status, 124) << twice.err;
    state = Text("twice.json");
    EXPECT_EQ(Slots(state).at(0), stroked);
    EXPECT_EQ(Numbers(state, "editBuffer"), stroked);
    EXPECT_EQ(Numbers(state, "undoBuffer"), before);
    EXPECT_EQ(Differences(Shot("redone.png"), Shot("stroked.png"), {0, 0, 639, 399}), "");
}

// The number the version window shows at (x, y) in colour 1, read glyph by
// glyph; -1 when a cell holds no digit.
long ReadNumber(const Image& shot, int x, int y) {
    static std::vector<std::string> digits;
    if (digits.empty()) {
        Image drawn = Drawn([] { PutGraphicText(0, 0, 16, "0123456789", 1); });
        for (int d = 0; d < 10; ++d) digits.push_back(Mask(drawn, 8 * d, 0, 8 * d + 7, 15, Colours()[1]));
    }
    long n = 0;
    int cells = 0;
    for (;; ++cells) {
        std::string cell = Mask(shot, x + 8 * cells, y, x + 8 * cells + 7, y + 15, Colours()[1]);
        if (cell.find('#') == std::string::npos) break;
        auto it = std::find(digits.begin(), digits.end(), cell);
        if (it == digits.end()) return -1;
        n = 10 * n + (it - digits.begin());
    }
    return cells ? n : -1;
}

// A right click opens the version window where the pointer is, with the
// program's version and the free memory of the pool; a key closes it and the
// screen is as it was, byte for byte.
TEST_F(EditorTest, ARightClickShowsTheVersionWindowAndClosingRestoresTheScreen) {
    Bank("TRIO.JUB", {{{"; one"}, {1000}}, {{}, {1100}}, {{}, {1200}}});
    const std::string script =
        "wait 3\nmove 200 150\nwait 3\nshot before.png\nclick 200 150 right\nwait 10\nshot window.png\n"
        "key 3\nwait 5\nshot after.png\n";
    long memory[2];
    const char* pools[2] = {"327680", "344064"};
    for (int i = 0; i < 2; ++i) {
        Result r = Run({"--pool", pools[i], "--limit", "200", "--state", "version.json", "TRIO.JUB"}, script);
        EXPECT_EQ(r.status, 124) << r.err;
        Image before = Shot("before.png"), window = Shot("window.png"), after = Shot("after.png");
        ASSERT_EQ(window.w, kScreenW);
        EXPECT_EQ(Differences(after, before, {0, 0, 639, 399}), "") << "the screen after closing the window";
        EXPECT_NE(Differences(window, before, {200, 150, 319, 229}), "");
        EXPECT_EQ(Differences(window, before, {0, 0, 639, 149}), "") << "the window lies at the pointer";
        EXPECT_EQ(Number(Text("version.json"), "currentEffect"), 0) << "the closing key chose an effect";

        const Rgb blue = Colours()[1];
        auto label = [&](int x, int y, const char* text) {
            Image drawn = Drawn([&] { PutGraphicText(x, y, 16, text, 1); });
            int x2 = x + 8 * int(std::strlen(text)) - 1;
            std::string want = Mask(drawn, x, y, x2, y + 15, blue);
            return want.find('#') != std::string::npos && Mask(window, x, y, x2, y + 15, blue) == want;
        };
        EXPECT_TRUE(label(208, 158, "JUBE Ver 0.16"));
        EXPECT_TRUE(label(210, 174, "\x8b\xf3\x82\xab\x83\x81\x83\x82\x83\x8a:"));  // 空きメモリ:
        memory[i] = ReadNumber(window, 212, 192);
        EXPECT_GT(memory[i], 100000) << "the free memory in bytes";
    }
    EXPECT_EQ(memory[1] - memory[0], 344064 - 327680) << "the number follows the pool's free memory";
}

// ESC asks whether to quit: 'n', 'N' or a right click leave everything as
// it was and the editor goes on; 'y', 'Y', RETURN or a left click end the
// program with status 0. The quit button asks the same.
TEST_F(EditorTest, EscapeAndTheQuitButtonAskBeforeQuitting) {
    Bank("TRIO.JUB", {{{"; one"}, {1000}}, {{}, {1100}}, {{}, {1200}}});
    struct Case { const char* name; std::string ask, answer; bool quits; };
    const std::string esc = "key ESC\n", button = ClickPanel(PanelQuit) + "move 600 30\n";
    const Case cases[] = {
        {.name = "ESC, n", .ask = esc, .answer = "key n\n", .quits = false},
        {.name = "ESC, N", .ask = esc, .answer = "key N\n", .quits = false},
        {.name = "ESC, right click", .ask = esc, .answer = "click 600 30 right\n", .quits = false},
        {.name = "ESC, SHIFT+Y ignored, then n", .ask = esc, .answer = "key Y shift\nwait 3\nkey a\nwait 3\nkey n\n", .quits = false},
        {.name = "quit button, n", .ask = button, .answer = "key n\n", .quits = false},
        {.name = "ESC, y", .ask = esc, .answer = "key y\n", .quits = true},
        {.name = "ESC, Y", .ask = esc, .answer = "key Y\n", .quits = true},
        {.name = "ESC, RETURN", .ask = esc, .answer = "key RETURN\n", .quits = true},
        {.name = "ESC, left click", .ask = esc, .answer = "click 600 30\n", .quits = true},
        {.name = "quit button, y", .ask = button, .answer = "key y\n", .quits = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = "wait 3\nkey 2\nwait 3\nmove 600 30\nwait 3\nshot before.png\n" + c.ask +
                             "wait 5\nshot asking.png\n" + c.answer + "wait 5\nmove 600 30\nwait 3\nshot after.png\nkey 3\nwait 5\n";
        Result r = Run({"--limit", "300", "--state", "quit.json", "--beeper-log", "quit.log", "TRIO.JUB"}, script);
        std::vector<int> sounded = Divisors(BeeperLog(Text("quit.log")));
        if (c.quits) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(sounded, std::vector<int>{2457600 / 1100});
            continue;
        }
        EXPECT_EQ(r.status, 124) << r.err;
        Image before = Shot("before.png"), asking = Shot("asking.png");
        EXPECT_EQ(Differences(Shot("after.png"), before, {0, 0, 639, 399}), "");
        EXPECT_NE(Differences(asking, before, {600, 30, 615, 45}), "") << "the pointer asks";
        EXPECT_EQ(Differences(asking, before, {0, 0, 599, 399}), "");
        EXPECT_EQ(sounded, (std::vector<int>{2457600 / 1100, 2457600 / 1200})) << "the editor goes on as before";
        EXPECT_EQ(Number(Text("quit.json"), "currentEffect"), 2);
    }
    // ESC with SHIFT held is no ESC.
    Result shifted = Run({"--limit", "100"}, "wait 3\nkey ESC shift\nwait 5\nkey y\nwait 5\n");
    EXPECT_EQ(shifted.status, 124);
}

// A bank that exists but cannot be loaded: the load's messages and the
// start-up's stay on the screen until a key is pressed; then the program
// ends with status 0.
TEST_F(EditorTest, ABankThatCannotBeLoadedWaitsForAKeyAndEnds) {
    std::vector<FixtureEffect> tooMany;
    for (int i = 0; i < 33; ++i) tooMany.push_back({{}, {1000 + i}});
    Bank("MANY.JUB", tooMany);
    Result waiting = Run({"--limit", "60", "--state", "many.json", "MANY.JUB"}, "wait 20\nshot failed.png\n");
    EXPECT_EQ(waiting.status, 124) << "it did not wait for a key";
    Image shot = Shot("failed.png");
    ASSERT_EQ(shot.w, kScreenW);
    // "データが設定出来ませんでした" on row 23, "JUB ファイルがオープンできません。" on row 3
    const char* cannotSet = "\x83\x66\x81\x5b\x83\x5e\x82\xaa\x90\xdd\x92\xe8\x8f\x6f\x97\x88\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";
    const char* cannotOpen = "JUB \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";
    Image text = Drawn([&] {
        Fill(14, 0, 0, 639, 399);
        PutText(4, 23, cannotSet, 1);
        PutText(4, 3, cannotOpen, 1);
    });
    // Every pixel of the two messages' glyphs is black; on row 23 no other
    // pixel is (row 3 lies over the effect boxes, which have black pixels of
    // their own). The first screen stands behind them.
    const Rgb black{0, 0, 0};
    for (int row : {3, 23}) {
        std::string got = Mask(shot, 0, 16 * row, 639, 16 * row + 15, black);
        std::string want = Mask(text, 0, 16 * row, 639, 16 * row + 15, black);
        EXPECT_GT(std::count(want.begin(), want.end(), '#'), 100) << "row " << row;
        int missing = 0;
        for (size_t i = 0; i < want.size(); ++i) missing += want[i] == '#' && got[i] != '#';
        EXPECT_EQ(missing, 0) << "glyph pixels not shown on row " << row;
        if (row == 23) {
            EXPECT_EQ(got, want);
        }
    }
    Image golden = pictures::ReadPng((pictures::kGoldenDir / "first_screen.png").string());
    EXPECT_EQ(Differences(shot, golden, {0, 0, 553, 18}), "") << "the title bar, no bank title";
    EXPECT_EQ(Differences(shot, golden, {0, 64, 80, 276}), "") << "the left panel";

    Result keyed = Run({"--limit", "60", "MANY.JUB"}, "wait 20\nkey a\n");
    EXPECT_EQ(keyed.status, 0);
}

// The panel's buttons choose the scale, the shape, the stride and the phase,
// each group showing its choice; a phase beyond the stride cannot be chosen,
// and a smaller stride takes the phase back to 1. The scale buttons relabel
// the value axis.
TEST_F(EditorTest, PanelButtonsChooseAndShowTheDrawingSettings) {
    struct Case { const char* name; std::vector<int> clicks; std::vector<int> selected; bool hz; };
    const Case cases[] = {
        {.name = "Hz", .clicks = {PanelScaleHz},
         .selected = {PanelLine, PanelScaleHz, PanelStride1, PanelPhase1}, .hz = true},
        {.name = "Hz, then Dt", .clicks = {PanelScaleHz, PanelScaleDt},
         .selected = {PanelLine, PanelScaleDt, PanelStride1, PanelPhase1}, .hz = false},
        {.name = "Dt again", .clicks = {PanelScaleDt},
         .selected = {PanelLine, PanelScaleDt, PanelStride1, PanelPhase1}, .hz = false},
        {.name = "random", .clicks = {PanelRandom},
         .selected = {PanelRandom, PanelScaleDt, PanelStride1, PanelPhase1}, .hz = false},
        {.name = "sine, Hz", .clicks = {PanelSine, PanelScaleHz},
         .selected = {PanelSine, PanelScaleHz, PanelStride1, PanelPhase1}, .hz = true},
        {.name = "cosine", .clicks = {PanelCosine},
         .selected = {PanelCosine, PanelScaleDt, PanelStride1, PanelPhase1}, .hz = false},
        {.name = "stride 2, phase 2", .clicks = {PanelStride2, PanelPhase2},
         .selected = {PanelLine, PanelScaleDt, PanelStride2, PanelPhase2}, .hz = false},
        {.name = "stride 3, phase 3, stride 2", .clicks = {PanelStride3, PanelPhase3, PanelStride2},
         .selected = {PanelLine, PanelScaleDt, PanelStride2, PanelPhase1}, .hz = false},
        {.name = "stride 1, phase 2 and 3", .clicks = {PanelPhase2, PanelPhase3},
         .selected = {PanelLine, PanelScaleDt, PanelStride1, PanelPhase1}, .hz = false},
        {.name = "stride 2, phase 3", .clicks = {PanelStride2, PanelPhase3},
         .selected = {PanelLine, PanelScaleDt, PanelStride2, PanelPhase1}, .hz = false},
        {.name = "stride 3, phase 2, stride 3 again", .clicks = {PanelStride3, PanelPhase2, PanelStride3},
         .selected = {PanelLine, PanelScaleDt, PanelStride3, PanelPhase2}, .hz = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = "wait 3\n";
        for (int i : c.clicks) script += ClickPanel(i);
        Result r = Run({"--limit", "100", "--beeper-log", "panel.log"}, script + "move 600 30\nwait 3\nshot panel.png\n");
        EXPECT_EQ(r.status, 124) << r.err;
        Image shot = Shot("panel.png");
        ASSERT_EQ(shot.w, kScreenW);
        Image drawn = Drawn([&] {
            Fill(14, 0, 0, 639, 399);
            DrawPanel(c.selected);
            DrawGraphAndScales(c.hz);
        });
        EXPECT_EQ(Differences(shot, drawn, {0, 44, 80, 276}), "") << "the panel";
        EXPECT_EQ(Differences(shot, drawn, {84, 65, 639, 279}), "") << "the scale";
        EXPECT_EQ(Divisors(BeeperLog(Text("panel.log"))), std::vector<int>{}) << "a panel button plays nothing";
    }
}

// A left click that hits no button, no graph and no effect box plays the
// current effect again: the background, the title bar, the comment panel, a
// panel label, the border pixel between two boxes. A click inside a box
// chooses that effect and plays it; a first press in the graph plays nothing.
TEST_F(EditorTest, AClickOnNothingPlaysTheCurrentEffectAndABoxChoosesOne) {
    Bank("TRIO.JUB", {{{"; one"}, {1000}}, {{}, {1100}}, {{}, {1200}}});
    const int one = 2457600 / 1000, two = 2457600 / 1100, three = 2457600 / 1200;
    struct Case { const char* name; std::string clicks; std::vector<int> sounded; int current; };
    const Case cases[] = {
        {.name = "background", .clicks = "click 100 30\n", .sounded = {one}, .current = 0},
        {.name = "title bar", .clicks = "click 300 8\n", .sounded = {one}, .current = 0},
        {.name = "comment panel", .clicks = "click 300 330\n", .sounded = {one}, .current = 0},
        {.name = "the label mode", .clicks = "click 40 56\n", .sounded = {one}, .current = 0},
        {.name = "the border between boxes 1 and 2", .clicks = "click 140 56\n", .sounded = {one}, .current = 0},
        {.name = "the top border of box 3", .clicks = "click 164 48\n", .sounded = {one}, .current = 0},
        {.name = "box 3", .clicks = "click 164 56\n", .sounded = {three}, .current = 2},
        {.name = "box 2, then box 2 again", .clicks = "click 148 50\nwait 3\nclick 148 62\n", .sounded = {two, two}, .current = 1},
        {.name = "box 32", .clicks = "click 628 56\n", .sounded = {}, .current = 31},
        {.name = "box 3, then the background", .clicks = "click 164 56\nwait 3\nclick 100 30\n", .sounded = {three, three}, .current = 2},
        {.name = "a press in the graph", .clicks = ClickGraph(1, 100), .sounded = {}, .current = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Run({"--limit", "100", "--beeper-log", "click.log", "--state", "click.json", "TRIO.JUB"},
                       "wait 3\n" + c.clicks + "wait 5\n");
        EXPECT_EQ(r.status, 124) << r.err;
        EXPECT_EQ(Divisors(BeeperLog(Text("click.log"))), c.sounded);
        EXPECT_EQ(Number(Text("click.json"), "currentEffect"), c.current);
    }
}
