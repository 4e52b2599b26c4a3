// Key mapping shared by the hosts. Characters come from the text the keys
// type, so the layout, SHIFT and CAPS give them; with CTRL or GRPH held no
// text comes, and the key's own character is used.
#include "key_map.h"

#include <string>

namespace {

constexpr HostKey kModifierKeys[6] = {HostKey::LeftShift, HostKey::RightShift, HostKey::LeftCtrl,
                                      HostKey::RightCtrl, HostKey::LeftAlt,    HostKey::RightAlt};
constexpr uint8_t kModifierBits[6] = {Mod::Shift, Mod::Shift, Mod::Ctrl, Mod::Ctrl, Mod::Grph, Mod::Grph};

struct SpecialKey { HostKey key; const char* name; };
constexpr SpecialKey kSpecialKeys[] = {
    {HostKey::Escape, "ESC"},       {HostKey::Return, "RETURN"},     {HostKey::KeypadEnter, "RETURN"},
    {HostKey::Backspace, "BS"},     {HostKey::Tab, "TAB"},           {HostKey::Delete, "DEL"},
    {HostKey::Insert, "INS"},       {HostKey::Home, "HOME"},         {HostKey::End, "HELP"},
    {HostKey::Up, "UP"},            {HostKey::Down, "DOWN"},         {HostKey::Left, "LEFT"},
    {HostKey::Right, "RIGHT"},      {HostKey::PageDown, "ROLLUP"},   {HostKey::PageUp, "ROLLDOWN"},
    {HostKey::Pause, "STOP"},       {HostKey::F1, "F1"},             {HostKey::F2, "F2"},
    {HostKey::F3, "F3"},            {HostKey::F4, "F4"},             {HostKey::F5, "F5"},
    {HostKey::F6, "F6"},            {HostKey::F7, "F7"},             {HostKey::F8, "F8"},
    {HostKey::F9, "F9"},            {HostKey::F10, "F10"},
};

// A key carries the modifiers held as it is typed, so CTRL+C is a break.
void AddKey(const char* name, uint8_t mods, std::vector<ScriptCommand>& out) {
    uint8_t scan, ch;
    if (KeyByName(name, scan, ch)) out.push_back(KeyCommand(scan, ch, mods));
}

void AddChar(char c, uint8_t mods, std::vector<ScriptCommand>& out) {
    if (c == ' ') AddKey("SPACE", mods, out);
    else if (c > ' ' && c < 0x7F) AddKey(std::string(1, c).c_str(), mods, out);
}

// The script name of a key that types no character, or nullptr.
const char* SpecialKeyName(HostKey k) {
    for (const SpecialKey& s : kSpecialKeys)
        if (s.key == k) return s.name;
    return nullptr;
}

}  // namespace

void KeyMap::Modifiers(std::vector<ScriptCommand>& out) {
    uint8_t now = 0;
    for (int i = 0; i < 6; ++i)
        if (down_[i]) now |= kModifierBits[i];
    for (uint8_t bit : {Mod::Shift, Mod::Ctrl, Mod::Grph})
        if ((now ^ held_) & bit) out.push_back(ModifierCommand(now & bit, bit));
    held_ = now;
}

void KeyMap::Key(HostKey k, bool pressed, char own, bool caps, std::vector<ScriptCommand>& out) {
    for (int i = 0; i < 6; ++i)
        if (k == kModifierKeys[i]) {
            down_[i] = pressed;
            Modifiers(out);
            return;
        }
    if (!pressed) return;
    if (const char* name = SpecialKeyName(k)) {
        AddKey(name, held_, out);
        return;
    }
    // With CTRL or GRPH held the text is dropped; the key itself types.
    if (!(held_ & (Mod::Ctrl | Mod::Grph)) || own < ' ' || own >= 0x7F) return;
    char c = own;
    bool upper = ((held_ & Mod::Shift) != 0) != caps;
    if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    AddChar(c, held_, out);
}

void KeyMap::Text(const char* utf8, std::vector<ScriptCommand>& out) {
    if (held_ & (Mod::Ctrl | Mod::Grph)) return;
    for (const char* p = utf8; *p; ++p) AddChar(*p, held_, out);  // bytes of other characters are not ASCII
}
