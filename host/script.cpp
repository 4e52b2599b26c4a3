/*
 * Turns script text into input commands and commands back into script text. For reading,
 * LoadScript gathers the whole file and passes it to ParseScript, which hands the lines that are
 * neither blank nor comments to ParseLine and stops at the first bad one. For writing,
 * ScriptWriter turns the frames between commands into waits and prints the command through
 * FormatCommand. Both directions share the key and modifier tables and the longest wait, so what
 * one writes the other can read by the same names and limits. A ScriptWriter must be opened before
 * Write has any effect.
 */
#include "script.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "keyboard.h"

namespace {

struct NamedKey { const char* name; uint8_t scan; uint8_t ch; };

// Single printable characters and F1 to F10 are not listed, as KeyByName and KeyName work them
// out. Names match in exact case.
constexpr NamedKey kNamedKeys[] = {
    {"ESC", Scan::Esc, 0x1B},       {"RETURN", Scan::Return, 0x0D}, {"SPACE", Scan::Space, 0x20},
    {"BS", Scan::Bs, 0x08},         {"TAB", Scan::Tab, 0x09},       {"DEL", Scan::Del, 0},
    {"INS", Scan::Ins, 0},          {"HOME", Scan::HomeClr, 0},     {"HELP", Scan::Help, 0},
    {"UP", Scan::Up, 0},            {"DOWN", Scan::Down, 0},        {"LEFT", Scan::Left, 0},
    {"RIGHT", Scan::Right, 0},      {"ROLLUP", Scan::RollUp, 0},    {"ROLLDOWN", Scan::RollDown, 0},
    {"STOP", Scan::Stop, 0},
};

struct NamedMod { const char* name; uint8_t bit; };
// The order here is the order in which FormatCommand lists a key's modifiers.
constexpr NamedMod kMods[] = {{"shift", Mod::Shift}, {"ctrl", Mod::Ctrl}, {"grph", Mod::Grph}};

// The longest wait a line may hold; it fits an int, and ScriptWriter splits longer pauses by it.
constexpr int kMaxWait = 1000000000;

// What stands between words: blanks and TABs, and the other white space a
// converted file may hold (VT, FF, a CR left over from a doubled line end).
constexpr char kBlanks[] = " \t\v\f\r";

// The space is left out because it separates words; a script names that key SPACE.
bool IsPrintable(unsigned char c) { return c > 0x20 && c < 0x7F; }
// Bytes from 0x80 up do not count, so file names may hold UTF-8.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    for (size_t b = line.find_first_not_of(kBlanks); b != std::string::npos;) {
        // After the last word e is npos: substr then stops at the line's end and b ends the loop.
        size_t e = line.find_first_of(kBlanks, b);
        w.push_back(line.substr(b, e - b));
        b = e == std::string::npos ? e : line.find_first_not_of(kBlanks, e);
    }
    return w;
}

// A file name from a script, with the blanks around it taken off; `error`
// says why there is none.
std::string FileName(const std::string& rest, const std::string& op, std::string& error) {
    // Blanks inside the name stay: "  a b.png " gives "a b.png". A TAB inside is refused below as
    // a control character.
    size_t b = rest.find_first_not_of(kBlanks), e = rest.find_last_not_of(kBlanks);
    if (b == std::string::npos) { error = op + " needs a file name"; return {}; }
    std::string name = rest.substr(b, e - b + 1);
    for (unsigned char c : name)
        if (IsControl(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            error = op + ": the file name holds the control character " + std::string(hex);
            return {};
        }
    return name;
}

// The whole word must be the number: "12x", "+5" and values too big for an int fail. v may already
// hold the number when the range check fails, so use it only on true.
bool ParseInt(const std::string& s, int lo, int hi, int& v) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end && v >= lo && v <= hi;
}

int ButtonByName(const std::string& s) { return s == "left" ? 0 : s == "right" ? 1 : -1; }

uint8_t ModByName(const std::string& s) {
    for (const NamedMod& m : kMods)
        if (s == m.name) return m.bit;
    return 0;
}

// One line that holds a word and is no comment; `error` empty when it parsed.
void ParseLine(const std::string& line, std::vector<ScriptCommand>& out, std::string& error) {
    // The caller has made sure the line holds a word, so w[0] exists.
    std::vector<std::string> w = Words(line);
    const std::string& op = w[0];
    size_t n = w.size();
    auto coords = [&](size_t at, int& x, int& y) {
        if (n < at + 2) { error = op + " needs X and Y"; return false; }
        if (!ParseInt(w[at], 0, 639, x)) { error = "X must be a whole number 0-639, not '" + w[at] + "'"; return false; }
        if (!ParseInt(w[at + 1], 0, 399, y)) { error = "Y must be a whole number 0-399, not '" + w[at + 1] + "'"; return false; }
        return true;
    };
    auto button = [&](const std::string& s, int& b) {
        b = ButtonByName(s);
        if (b < 0) error = "unknown button '" + s + "' (left or right)";
        return b >= 0;
    };
    // `used` counts the command word too: "move 1 2 3" has four words against 3, and the error
    // names w[3].
    auto noMore = [&](size_t used) {
        if (n > used) error = "unexpected '" + w[used] + "' after " + op;
        return n <= used;
    };

    if (op == "move") {
        int x, y;
        if (coords(1, x, y) && noMore(3)) out.push_back(MoveCommand(x, y));
    } else if (op == "down" || op == "up") {
        int b;
        if (n < 2) { error = op + " needs a button (left or right)"; return; }
        if (button(w[1], b) && noMore(2)) out.push_back(ButtonCommand(op == "down", b));
    } else if (op == "click") {
        int x, y, b = 0;
        if (!coords(1, x, y)) return;
        // The button is optional, and b stays 0, the left one, without it.
        if (n > 3 && !button(w[3], b)) return;
        if (!noMore(4)) return;
        // All checks come before this, so a bad line adds no commands. "click 10 20" becomes move
        // 10 20, wait 1, down left, wait 1, up left, wait 1.
        for (const ScriptCommand& c : {MoveCommand(x, y), WaitCommand(1), ButtonCommand(true, b), WaitCommand(1),
                                       ButtonCommand(false, b), WaitCommand(1)})
            out.push_back(c);
    } else if (op == "key") {
        uint8_t scan, ch, mods = 0;
        if (n < 2) { error = "key needs a key name or a printable character"; return; }
        if (!KeyByName(w[1], scan, ch)) { error = "unknown key '" + w[1] + "'"; return; }
        for (size_t i = 2; i < n; ++i) {
            uint8_t m = ModByName(w[i]);
            if (!m) { error = "unknown modifier '" + w[i] + "' (shift, ctrl or grph)"; return; }
            // Modifiers may come in any order but once each: "key a ctrl shift" gives 0x10 | 0x01
            // = 0x11.
            if (mods & m) { error = "modifier '" + w[i] + "' given twice"; return; }
            mods |= m;
        }
        out.push_back(KeyCommand(scan, ch, mods));
    } else if (op == "hold" || op == "release") {
        if (n < 2) { error = op + " needs a modifier (shift, ctrl or grph)"; return; }
        uint8_t m = ModByName(w[1]);
        if (!m) { error = "unknown modifier '" + w[1] + "' (shift, ctrl or grph)"; return; }
        if (noMore(2)) out.push_back(ModifierCommand(op == "hold", m));
    } else if (op == "wait") {
        int f;
        if (n < 2) { error = "wait needs a number of frames"; return; }
        if (!ParseInt(w[1], 0, kMaxWait, f)) { error = "wait needs a whole number of frames, not '" + w[1] + "'"; return; }
        if (noMore(2)) out.push_back(WaitCommand(f));
    } else if (op == "shot") {
        // The rest of the line is the file name, so it may hold spaces.
        std::string name = FileName(line.substr(line.find_first_not_of(kBlanks) + op.size()), op, error);
        // ShotCommand is added only if FileName set no error; a name with nothing in it is an
        // error as well.
        if (error.empty()) out.push_back(ShotCommand(name));
    } else if (op == "close") {
        if (noMore(1)) out.push_back(CloseCommand());
    } else {
        error = "unknown command '" + op + "'";
    }
}

}  // namespace

bool KeyByName(const std::string& name, uint8_t& scan, uint8_t& ch) {
    // Single characters are tried first, so "F" alone is the letter and not the start of a
    // function key.
    if (name.size() == 1 && IsPrintable(uint8_t(name[0]))) {
        scan = Scan::Char;
        ch = uint8_t(name[0]);
        return true;
    }
    for (const NamedKey& k : kNamedKeys)
        if (name == k.name) { scan = k.scan; ch = k.ch; return true; }
    if (name.size() >= 2 && name[0] == 'F') {
        int f;
        // The range refuses F0 and F11, and the test of name[1] refuses a leading zero such as
        // "F01". The test order matters, as f is set only when ParseInt succeeds.
        if (ParseInt(name.substr(1), 1, 10, f) && name[1] != '0') {
            // Relies on the scan codes of F1 to F10 following one another: F3 is Scan::F1 + 2.
            scan = uint8_t(Scan::F1 + f - 1);
            ch = 0;
            return true;
        }
    }
    return false;
}

std::string KeyName(uint8_t scan, uint8_t ch) {
    // A space under Scan::Char has no name here; the SPACE entry goes by its own scan code.
    if (scan == Scan::Char) return IsPrintable(ch) ? std::string(1, char(ch)) : std::string();
    for (const NamedKey& k : kNamedKeys)
        if (scan == k.scan) return k.name;
    if (scan >= Scan::F1 && scan <= Scan::F10) return "F" + std::to_string(scan - Scan::F1 + 1);
    return {};
}

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& err) {
    out.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(kBlanks);
        // A # starts a comment only as the first character after blanks; after "move 1 2" it is an
        // unexpected word, and after "shot" it is part of the file name.
        if (first == std::string::npos || line[first] == '#') continue;
        size_t before = out.size();
        std::string error;
        ParseLine(line, out, error);
        if (!error.empty()) {
            // Commands of the lines before the bad one are still in `out`, so the caller must go
            // by the result.
            err.line = number;
            err.message = error;
            return false;
        }
        // All commands from one line get its number, the six of a click included.
        for (size_t i = before; i < out.size(); ++i) out[i].line = number;
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, ScriptError& err) {
    // Read to its end, so that a pipe works; a directory or a failing read
    // is an error, not an empty script.
    std::string text;
    // Opening a directory for reading can succeed; it is the read that then fails. A read broken
    // off by a signal (EINTR) is simply tried again.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0;
    for (char buf[65536]; ok;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) text.append(buf, size_t(n));
        else if (n == 0) break;
        else if (errno != EINTR) ok = false;
    }
    if (!ok) {
        err.line = 0;
        // The reason is taken before close, which may change errno.
        err.message = std::string("cannot read the script (") + std::strerror(errno) + ")";
    }
    if (fd >= 0) close(fd);
    // When reading fails, ParseScript is not run and `out` keeps what it held.
    return ok && ParseScript(text, out, err);
}

std::string FormatCommand(const ScriptCommand& c) {
    static const char* const kButtons[] = {"left", "right"};
    // Matches a single modifier bit; a combination of bits gives an empty name.
    auto modName = [](uint8_t bit) {
        for (const NamedMod& m : kMods)
            if (bit == m.bit) return m.name;
        return "";
    };
    switch (c.op) {
    case ScriptOp::Move: return "move " + std::to_string(c.x) + " " + std::to_string(c.y);
    // The mask keeps the index within the two names.
    case ScriptOp::Down: return std::string("down ") + kButtons[c.button & 1];
    case ScriptOp::Up: return std::string("up ") + kButtons[c.button & 1];
    case ScriptOp::Key: {
        // The character 'a' with mods 0x11 gives "key a shift ctrl".
        std::string s = "key " + KeyName(c.scan, c.ch);
        for (const NamedMod& m : kMods)
            if (c.mods & m.bit) s += std::string(" ") + m.name;
        return s;
    }
    case ScriptOp::Hold: return std::string("hold ") + modName(c.mods);
    case ScriptOp::Release: return std::string("release ") + modName(c.mods);
    case ScriptOp::Wait: return "wait " + std::to_string(c.frames);
    case ScriptOp::Shot: return "shot " + c.file;
    case ScriptOp::Close: return "close";
    }
    return {};
}

// Fields a builder does not name keep their defaults, so `line` stays 0 until ParseScript sets it.
ScriptCommand MoveCommand(int x, int y) { return {.op = ScriptOp::Move, .x = x, .y = y}; }
ScriptCommand ButtonCommand(bool down, int button) {
    return {.op = down ? ScriptOp::Down : ScriptOp::Up, .button = button};
}
ScriptCommand KeyCommand(uint8_t scan, uint8_t ch, uint8_t mods) {
    return {.op = ScriptOp::Key, .scan = scan, .ch = ch, .mods = mods};
}
ScriptCommand ModifierCommand(bool hold, uint8_t mod) {
    return {.op = hold ? ScriptOp::Hold : ScriptOp::Release, .mods = mod};
}
ScriptCommand WaitCommand(int frames) { return {.op = ScriptOp::Wait, .frames = frames}; }
ScriptCommand ShotCommand(const std::string& file) { return {.op = ScriptOp::Shot, .file = file}; }
ScriptCommand CloseCommand() { return {.op = ScriptOp::Close}; }

bool ScriptWriter::Open(const std::string& path) {
    f_ = std::fopen(path.c_str(), "wb");
    // Gaps are counted from frame 0, so a first command at frame 500 is preceded by "wait 500".
    lastFrame_ = 0;
    ok_ = f_ != nullptr;
    if (f_) std::fputs("# jube input\n", f_);
    return ok_;
}

void ScriptWriter::Write(const ScriptCommand& c, uint64_t frame) {
    if (!f_) return;
    // Commands in the same frame get no wait between them: frames 10, 10 and 13 give "wait 10",
    // two commands, "wait 3" and the third. An earlier frame gives none either and leaves
    // lastFrame_ as it is.
    if (frame > lastFrame_) {
        uint64_t gap = frame - lastFrame_;
        while (gap > 0) {  // a long pause as waits that each parse back
            // A gap of 2500000000 frames becomes two waits of 1000000000 and one of 500000000.
            uint64_t step = gap > uint64_t(kMaxWait) ? uint64_t(kMaxWait) : gap;
            ok_ &= std::fprintf(f_, "wait %llu\n", (unsigned long long)step) > 0;
            gap -= step;
        }
        lastFrame_ = frame;
    }
    std::string s = FormatCommand(c);
    // A failure stays in ok_ through later writes until Close reports it.
    ok_ &= std::fprintf(f_, "%s\n", s.c_str()) > 0;
}

bool ScriptWriter::Close() {
    if (!f_) return false;
    // Buffered text may reach the disk only now, so fclose's result counts too. Clearing f_ keeps
    // the destructor from closing the file again.
    ok_ &= std::fclose(f_) == 0;
    f_ = nullptr;
    return ok_;
}

ScriptWriter::~ScriptWriter() {
    // Closes a file left open, but a failure here goes unreported; call Close to learn of it.
    if (f_) std::fclose(f_);
}
