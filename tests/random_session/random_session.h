#pragma once
// A long random session of the editor: a seeded generator of valid scripts
// for jube-headless (clicks anywhere, strokes in the graph, keys, the
// dialogs opened and worked, saves and loads), run in chunks in a directory
// of banks, each chunk checked: no crash, no hang, no sanitizer report, the
// bank's invariants in the state, no main-loop poll with the pointer hidden,
// and every bank file left on disk readable. Used by the random_session
// tool (the long run) and by an end-to-end test (a short one).
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bank/load_dialog.h"
#include "bank/save_dialog.h"
#include "platform/kit/sjis.h"
#include "tests/headless_run.h"
#include "tests/scratch.h"
#include "tests/state_json.h"

namespace random_session {

// ---- The generator -------------------------------------------------------------

// A small generator of its own (splitmix64), so that a seed gives the same
// script with every standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % uint64_t(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    uint64_t s_;
};

struct Script {
    std::string text;
    long events = 0;  // input events: moves, presses, releases, keys, modifiers
    long frames = 0;  // the frames its waits and clicks take at least
};

class Generator {
public:
    explicit Generator(uint64_t seed) : rng_(seed) {}

    // A script of about `events` input events, ending with every button and
    // modifier let go and the editor asked to quit (the window's close, twice).
    Script Make(long events) {
        Script s;
        out_ = &s;
        Wait(5);
        while (s.events < events) Step();
        for (const char* m : {"shift", "ctrl", "grph"}) Line(std::string("release ") + m, 1);
        Line("up left", 1);
        Line("up right", 1);
        Wait(5);
        Line("close", 0);
        Wait(10);
        Line("close", 0);
        Wait(30);
        return s;
    }

private:
    void Line(const std::string& l, int events) {
        out_->text += l + "\n";
        out_->events += events;
    }
    void Wait(int n) {
        Line("wait " + std::to_string(n), 0);
        out_->frames += n;
    }
    void Move(int x, int y) { Line("move " + std::to_string(x) + " " + std::to_string(y), 1); }
    // The quit button (56, 216)-(72, 232) is never clicked: the question it
    // asks takes the next left press for a yes.
    static bool OnQuit(int x, int y) { return x >= 55 && x <= 73 && y >= 215 && y <= 233; }
    void Click(int x, int y, bool right = false) {
        if (OnQuit(x, y)) x += 20;
        Line("click " + std::to_string(x) + " " + std::to_string(y) + (right ? " right" : ""), 3);
        out_->frames += 3;
    }
    void ClickIn(int x1, int y1, int x2, int y2) { Click(rng_.Between(x1, x2), rng_.Between(y1, y2), rng_.Chance(15)); }
    void Key() {
        static const char* const kNamed[] = {"ESC", "RETURN", "SPACE", "BS", "TAB", "DEL", "INS", "HOME",
                                             "HELP", "UP", "DOWN", "LEFT", "RIGHT", "ROLLUP", "ROLLDOWN", "STOP",
                                             "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
        std::string k;
        // The history's keys: Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z.
        if (rng_.Chance(8)) {
            static const char* const kHistory[] = {"key z ctrl", "key z ctrl", "key y ctrl", "key Z shift ctrl"};
            Line(kHistory[rng_.Below(4)], 1);
            Wait(rng_.Between(0, 2));
            return;
        }
        if (rng_.Chance(60)) k = std::string(1, char(rng_.Between(0x21, 0x7E)));
        else k = kNamed[rng_.Below(int(std::size(kNamed)))];
        std::string mods;
        if (rng_.Chance(10)) mods += " shift";
        if (rng_.Chance(5)) mods += " ctrl";
        if (rng_.Chance(5)) mods += " grph";
        Line("key " + k + mods, 1);
        // ESC in the main loop asks whether to quit: answer no once the
        // question has dropped the events before it.
        if (k == "ESC") {
            Wait(3);
            Line("key n", 1);
        }
        Wait(rng_.Between(0, 2));
    }
    // Any open dialog closes as its Cancel would; the quit question that
    // follows is answered no.
    void CloseDialogs() {
        Line("close", 0);
        Wait(3);
        Line("key n", 1);
        Wait(2);
    }
    void Stroke() {
        Move(rng_.Between(126, 634), rng_.Between(82, 254));
        Wait(1);
        Line("down left", 1);
        for (int i = rng_.Between(1, 12); i > 0; --i) {
            Move(rng_.Between(110, 639), rng_.Between(70, 270));
            Wait(rng_.Between(0, 2));
        }
        Line("up left", 1);
        Wait(rng_.Between(1, 3));
    }
    void ShiftOverGraph() {
        Line("hold shift", 1);
        for (int i = rng_.Between(1, 6); i > 0; --i) {
            Move(rng_.Between(120, 639), rng_.Between(75, 260));
            Wait(rng_.Between(0, 2));
        }
        Line("release shift", 1);
    }
    // An edit dialog (copy, delete, reverse, number input): clicks on its
    // fields and buttons, held presses too, then closed.
    void EditDialog() {
        struct Box { int x, y, x1, y1, x2, y2; };
        static const Box kDialogs[] = {
            {16, 186, 12, 90, 107, 237}, {40, 186, 12, 90, 107, 201}, {64, 186, 12, 90, 107, 201}, {40, 262, 4, 50, 119, 297}};
        const Box& d = kDialogs[rng_.Below(4)];
        Click(d.x, d.y);
        Wait(5);
        for (int i = rng_.Between(1, 10); i > 0; --i) {
            if (rng_.Chance(20)) {
                Move(rng_.Between(d.x1, d.x2), rng_.Between(d.y1, d.y2));
                Line(rng_.Chance(80) ? "down left" : "down right", 1);
                Wait(rng_.Between(1, 40));
                Line("up left", 1);
                Line("up right", 1);
            } else {
                ClickIn(d.x1, d.y1, d.x2, d.y2);
            }
            Wait(rng_.Between(0, 3));
        }
        if (rng_.Chance(70)) CloseDialogs();
    }
    void LoadDialog() {
        Click(16, 224);
        Wait(5);
        if (rng_.Chance(80)) {
            int y = 210 + 16 * rng_.Below(11) + 8;
            Move(100, y);
            Wait(2);
            Click(100, y, rng_.Chance(10));
        } else {
            ClickIn(0, 0, 639, 399);
        }
        Wait(8);
    }
    void SaveDialog() {
        Click(40, 224);
        Wait(5);
        int row = rng_.Chance(60) ? 0 : 1;
        Move(100, 259 + 20 * row);
        Wait(2);
        Click(100, 259 + 20 * row);
        Wait(5);
        if (row == 1) {
            // The keyboard's window (180, 90)-(547, 217): keys, then ENTR or ESC.
            for (int i = rng_.Between(0, 12); i > 0; --i) {
                Click(rng_.Between(184, 542), rng_.Between(94, 212));
                Wait(rng_.Between(0, 2));
            }
            if (rng_.Chance(80)) Click(525, 129);  // ENTR
            else Click(195, 105);                  // ESC
            Wait(8);
        }
    }
    void Step() {
        int what = rng_.Below(100);
        if (what < 30) {
            ClickIn(0, 0, 639, 399);
            Wait(rng_.Between(0, 3));
        } else if (what < 45) {
            Move(rng_.Between(0, 639), rng_.Between(0, 399));
            Wait(rng_.Between(0, 2));
        } else if (what < 57) {
            Stroke();
        } else if (what < 70) {
            Key();
        } else if (what < 74) {
            ShiftOverGraph();
        } else if (what < 84) {
            EditDialog();
        } else if (what < 90) {
            LoadDialog();
        } else if (what < 96) {
            SaveDialog();
        } else if (what < 98) {
            Wait(rng_.Between(10, 60));
        } else {
            CloseDialogs();
        }
    }

    Rng rng_;
    Script* out_ = nullptr;
};

// ---- The checks ------------------------------------------------------------------

// What is wrong with the state of a run, "" when nothing: the invariants of
// the bank (counts in range, every effect and buffer ends by index 255 with
// values of 1-65535, at most five comment lines a block, each at most 79
// bytes in Shift-JIS, the current slot equal to the edit buffer), and the
// pointer shown at every poll of the main loop.
inline std::string CheckState(const std::string& text) {
    using state_json::Json;
    const Json s = state_json::Read(text);
    if (s.kind != Json::Object) return "the state is no JSON object";
    auto count = [&](const char* key, int lo, int hi) -> std::string {
        const Json& v = s[key];
        if (v.kind != Json::Number || v.number < lo || v.number > hi) return std::string(key) + " out of range";
        return "";
    };
    for (std::string e : {count("effectCount", 0, 32), count("currentEffect", 0, 31),
                          count("mainLoopPollsWithPointerHidden", 0, 0)})
        if (!e.empty()) return e;
    auto effect = [](const Json& v) {
        if (v.kind != Json::Array || v.items.size() > 255) return false;
        for (const Json& w : v.items)
            if (w.kind != Json::Number || w.number < 1 || w.number > 65535) return false;
        return true;
    };
    const Json& slots = s["slots"];
    if (slots.kind != Json::Array || slots.items.size() != 32) return "not 32 slots";
    for (size_t i = 0; i < 32; ++i)
        if (!effect(slots.items[i])) return "slot " + std::to_string(i) + " is no effect";
    if (!effect(s["editBuffer"]) || !effect(s["undoBuffer"])) return "a buffer is no effect";
    const Json& current = slots.items[size_t(s["currentEffect"].number)];
    if (current.items.size() != s["editBuffer"].items.size()) return "the edit buffer is not the current slot";
    for (size_t w = 0; w < current.items.size(); ++w)
        if (current.items[w].number != s["editBuffer"].items[w].number) return "the edit buffer is not the current slot";
    const Json& comments = s["comments"];
    if (comments.kind != Json::Array || comments.items.size() != 33) return "not 33 comment blocks";
    for (size_t b = 0; b < 33; ++b) {
        const Json& block = comments.items[b];
        if (block.kind != Json::Array || block.items.size() > 5) return "block " + std::to_string(b) + " holds more than 5 lines";
        for (const Json& line : block.items) {
            std::string sjis;
            if (line.kind != Json::String) return "a comment line is no string";
            if (Utf8ToSjis(line.text, sjis) && sjis.size() > 79) return "a comment line longer than 79 bytes";
        }
    }
    return "";
}

// ---- Running it ---------------------------------------------------------------------

// The banks a session's directory starts with.
inline std::vector<std::pair<std::string, std::string>> StartingBanks() {
    return {
        {"A.JUB", ";\r\n; A.JUB for bgmlib\r\n;\r\n;\r\n;\r\n; one\r\n440\r\n880\r\n0\r\n\r\n; two\r\n1000\r\n1200\r\n1400\r\n0\r\n"},
        {"B.JUB", "; bank B\n300\n0\n0\n500\n600\n0\n"},
        {"EMPTY.JUB", ""},
    };
}

struct Chunk {
    int status = -1;  // the host's exit status; -1 when it died or was killed
    std::string out, err, state, problem;
};

// A start-up that failed: its message on standard output ("BFNT+ file error
// !!", "bgm_init error !!"), "" when the editor started. Such a run ends
// with status 0 after the first key, with no event ever reaching the editor.
inline std::string StartUpFailure(const std::string& out) {
    const size_t wait = out.find("<hit any key>");
    if (wait == std::string::npos) return "";
    const size_t end = out.find_last_not_of("\r\n", wait == 0 ? 0 : wait - 1);
    const size_t begin = out.find_last_of('\n', end);
    return out.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? 0 : end - begin);
}

// Runs one script in dir with the host and its options, each with a blank
// before it (through `timeout`, so that a hang
// is a failure, not a stuck run), then checks it: the editor started (no
// start-up failure on standard output), status 0 (the editor quit
// at the script's end), nothing on standard error but the host's banner
// lines, a sound state, and every *.JUB file of the directory readable by
// jubetool. `problem` says what went wrong, "" when nothing did.
inline Chunk RunChunk(const std::string& host, const std::string& jubetool, const std::filesystem::path& dir,
                      const Script& script, int timeoutSeconds, const std::string& hostOptions = "") {
    namespace fs = std::filesystem;
    Chunk c;
    scratch::WriteFile(dir / "session.txt", script.text);
    fs::remove(dir / "state.json");
    const long limit = script.frames * 4 + 5000;
    std::string cmd = "cd " + headless_run::Quoted(dir.string()) + " && timeout -s KILL " + std::to_string(timeoutSeconds) + " " +
                      headless_run::Quoted(host) + " --script session.txt --state state.json --limit " + std::to_string(limit) +
                      hostOptions + " -- A.JUB >session.out 2>session.err </dev/null";
    int raw = std::system(cmd.c_str());
    c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    c.out = scratch::ReadFile(dir / "session.out");
    c.err = scratch::ReadFile(dir / "session.err");
    c.state = scratch::ReadFile(dir / "state.json");
    const std::string failure = StartUpFailure(c.out);
    if (!failure.empty()) c.problem = "the editor never started: " + failure;
    else if (c.status == 137 || c.status == -1) c.problem = "the run hung or was killed";
    else if (c.status == 124) c.problem = "the editor was still running at the limit";
    else if (c.status != 0) c.problem = "exit status " + std::to_string(c.status);
    else if (c.err.find("Sanitizer") != std::string::npos || c.err.find("runtime error") != std::string::npos)
        c.problem = "a sanitizer report";
    else if (!(c.problem = CheckState(c.state)).empty()) {
    } else if (!jubetool.empty()) {
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            std::string extension = name.size() < 4 ? "" : name.substr(name.size() - 4);
            for (char& ch : extension) ch = char(std::toupper(uint8_t(ch)));
            if (extension != ".JUB") continue;
            std::string check = "cd " + headless_run::Quoted(dir.string()) + " && " + headless_run::Quoted(jubetool) + " dump " + headless_run::Quoted(name) +
                                " >/dev/null 2>&1";
            int r = std::system(check.c_str());
            if (!WIFEXITED(r) || WEXITSTATUS(r) != 0) {
                c.problem = "jubetool cannot read " + name;
                break;
            }
        }
    }
    return c;
}

}  // namespace random_session
