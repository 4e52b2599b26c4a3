#pragma once
// The host's keys as the PC-9801's: each host names its keys as HostKey and
// gives what they type; the map makes the same input commands in every host.
// Alt is GRPH, Page Down is ROLL UP and Page Up ROLL DOWN, Home is HOME/CLR,
// End is HELP, Pause (and Ctrl+Break) is STOP, F1-F10 are f-1 to f-10.
#include <cstdint>
#include <vector>

#include "script.h"

enum class HostKey : uint8_t {
    Other,  // a key that types its character, or nothing
    Escape, Return, KeypadEnter, Backspace, Tab, Delete, Insert, Home, End,
    Up, Down, Left, Right, PageDown, PageUp, Pause,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
};

class KeyMap {
public:
    // A key went down or up. `own` is the character the key itself types
    // without SHIFT ('a' for A, 0 for none); `caps` tells whether CAPS LOCK is on.
    void Key(HostKey k, bool pressed, char own, bool caps, std::vector<ScriptCommand>& out);
    // The text that keys typed (UTF-8): a key for each printable ASCII
    // character. With CTRL or GRPH held the text is dropped and Key gives the
    // key's own character instead.
    void Text(const char* utf8, std::vector<ScriptCommand>& out);
    // The modifiers held, as the machine has them.
    uint8_t held() const { return held_; }

private:
    void Modifiers(std::vector<ScriptCommand>& out);

    bool down_[6] = {};  // left and right SHIFT, CTRL, ALT
    uint8_t held_ = 0;
};
