/*
 * Turns browser key, pointer and button events into script commands appended to the caller's
 * vector. A key event is first named by `DomHostKey`, then given to the key map together with its
 * unshifted character from `DomOwnCharacter`; a press that types something is followed by its
 * text. Pointer positions are scaled to screen pixels, and the last one is kept so that only a
 * change gives a command.
 */
#include "dom_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "screen.h"

namespace {

struct Named { const char* name; HostKey key; };

// Matched against `code`, since the browser's `key` is the same "Shift" or "Control" on both
// sides.
constexpr Named kModifierCodes[] = {
    {"ShiftLeft", HostKey::LeftShift}, {"ShiftRight", HostKey::RightShift},
    {"ControlLeft", HostKey::LeftCtrl}, {"ControlRight", HostKey::RightCtrl},
    {"AltLeft", HostKey::LeftAlt},     {"AltRight", HostKey::RightAlt},
};

// Ctrl+Break is "Cancel"; the keypad's Enter is "Enter" at "NumpadEnter".
constexpr Named kSpecialKeys[] = {
    {"Escape", HostKey::Escape},     {"Enter", HostKey::Return},         {"Backspace", HostKey::Backspace},
    {"Tab", HostKey::Tab},           {"Delete", HostKey::Delete},        {"Insert", HostKey::Insert},
    {"Home", HostKey::Home},         {"End", HostKey::End},              {"ArrowUp", HostKey::Up},
    {"ArrowDown", HostKey::Down},    {"ArrowLeft", HostKey::Left},       {"ArrowRight", HostKey::Right},
    {"PageDown", HostKey::PageDown}, {"PageUp", HostKey::PageUp},        {"Pause", HostKey::Pause},
    {"Cancel", HostKey::Pause},      {"F1", HostKey::F1},                {"F2", HostKey::F2},
    {"F3", HostKey::F3},             {"F4", HostKey::F4},                {"F5", HostKey::F5},
    {"F6", HostKey::F6},             {"F7", HostKey::F7},                {"F8", HostKey::F8},
    {"F9", HostKey::F9},             {"F10", HostKey::F10},
};

// The keys of the main block by place, as they type on a US layout.
struct Own { const char* code; char c; };
constexpr Own kOwnCharacters[] = {
    {"Minus", '-'},     {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'}, {"Backslash", '\\'},
    {"Semicolon", ';'}, {"Quote", '\''},    {"Backquote", '`'},   {"Comma", ','},         {"Period", '.'},
    {"Slash", '/'},     {"Space", ' '},
};

// Exactly one character: names such as "Tab" fail on their second byte, and an empty string fails
// on its first, before the second is read. UTF-8 bytes above 0x7F fail whether `char` is signed or
// not.
bool IsPrintableAscii(const char* s) { return s[0] >= ' ' && s[0] < 0x7F && !s[1]; }

}  // namespace

HostKey DomHostKey(const char* key, const char* code) {
    for (const Named& n : kModifierCodes)
        if (std::strcmp(code, n.name) == 0) return n.key;
    // This must come before the search by `key`, which would find "Enter" and return the main
    // block's key.
    if (std::strcmp(code, "NumpadEnter") == 0) return HostKey::KeypadEnter;
    for (const Named& n : kSpecialKeys)
        if (std::strcmp(key, n.name) == 0) return n.key;
    return HostKey::Other;
}

char DomOwnCharacter(const char* code) {
    // The final test for the terminator makes the match exact: "KeyA" gives 'a', but a longer name
    // with the same start does not.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
        return char(code[3] - 'A' + 'a');
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6]) return code[5];
    for (const Own& o : kOwnCharacters)
        if (std::strcmp(code, o.code) == 0) return o.c;
    return 0;
}

bool DomInput::Key(const char* key, const char* code, bool pressed, bool caps, std::vector<ScriptCommand>& out) {
    // The browser gives the typed character as the key's name, as the
    // window's text events give it: text unless CTRL or GRPH is held.
    HostKey k = DomHostKey(key, code);
    bool typed = pressed && k == HostKey::Other && IsPrintableAscii(key);
    // The key map may give commands for a key that has no name here and types nothing, such as a
    // letter's release. The growth of `out` shows that, and the key then counts as the editor's.
    size_t before = out.size();
    keys_.Key(k, pressed, DomOwnCharacter(code), caps, out);
    if (typed) keys_.Text(key, out);
    return k != HostKey::Other || typed || out.size() != before;
}

void DomInput::Pointer(double x, double y, double w, double h, std::vector<ScriptCommand>& out) {
    // On a canvas 1280 wide and a screen 640 wide, x = 1279.5 gives pixel 639; x = 1280 gives 640
    // and is clamped to 639. Rounding down before the clamp takes -0.5 to -1 and then to 0. A
    // width below 1 counts as 1, so a collapsed canvas does not divide by zero.
    int sx = std::clamp(int(std::floor(x * kScreenW / std::max(w, 1.0))), 0, kScreenW - 1);
    int sy = std::clamp(int(std::floor(y * kScreenH / std::max(h, 1.0))), 0, kScreenH - 1);
    // Many small moves on an enlarged canvas fall on one pixel and give one command. The first
    // position always passes, as the stored -1 is never a clamped result.
    if (sx == x_ && sy == y_) return;
    x_ = sx;
    y_ = sy;
    out.push_back(MoveCommand(sx, sy));
}

void DomInput::Button(bool down, int button, std::vector<ScriptCommand>& out) {
    // The browser's right button 2 becomes 1; the middle button and any others give nothing.
    if (button == 0 || button == 2) out.push_back(ButtonCommand(down, button == 2 ? 1 : 0));
}
