#pragma once
// The browser's keyboard and mouse as input commands, the same commands a
// script gives the headless host: the keys through the hosts' key map.
#include <vector>

#include "key_map.h"
#include "script.h"

// A key by the browser's names: `key` names what it does ("PageDown", "a",
// "A"), `code` where it is ("PageDown", "KeyA"). Modifiers go by their place,
// the other keys by their name.
HostKey DomHostKey(const char* key, const char* code);
// The character the key at `code` types without SHIFT ('a' for "KeyA"), 0
// for none: what CTRL and GRPH combine with.
char DomOwnCharacter(const char* code);

class DomInput {
public:
    // A key went down or up (keydown, keyup). True when the key is the
    // editor's: the page keeps it from the browser.
    bool Key(const char* key, const char* code, bool pressed, bool caps, std::vector<ScriptCommand>& out);
    // The pointer at (x, y) over the canvas of w x h (CSS pixels): the screen
    // pixel under it, clamped to the screen, when it is another.
    void Pointer(double x, double y, double w, double h, std::vector<ScriptCommand>& out);
    // A mouse button by the browser's number (0 left, 2 right) went down or up.
    void Button(bool down, int button, std::vector<ScriptCommand>& out);

private:
    KeyMap keys_;
    int x_ = -1, y_ = -1;  // the last position given
};
