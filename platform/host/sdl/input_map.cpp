// Key mapping: Alt is GRPH, Page Down is ROLL UP and Page Up ROLL DOWN, Home
// is HOME/CLR, End is HELP, Pause (and Ctrl+Break) is STOP. Characters come
// from the text the keys type, so the layout, SHIFT and CAPS give them; with
// CTRL or GRPH held no text comes, and the key's own character is used.
#include "input_map.h"

#include <string>

#include "window.h"

namespace {

constexpr SDL_Scancode kModifierKeys[6] = {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL,
                                           SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT};
constexpr uint8_t kModifierBits[6] = {Mod::Shift, Mod::Shift, Mod::Ctrl, Mod::Ctrl, Mod::Grph, Mod::Grph};

struct SpecialKey { SDL_Keycode key; const char* name; };
constexpr SpecialKey kSpecialKeys[] = {
    {SDLK_ESCAPE, "ESC"},     {SDLK_RETURN, "RETURN"},    {SDLK_KP_ENTER, "RETURN"},
    {SDLK_BACKSPACE, "BS"},   {SDLK_TAB, "TAB"},          {SDLK_DELETE, "DEL"},
    {SDLK_INSERT, "INS"},     {SDLK_HOME, "HOME"},        {SDLK_END, "HELP"},
    {SDLK_UP, "UP"},          {SDLK_DOWN, "DOWN"},        {SDLK_LEFT, "LEFT"},
    {SDLK_RIGHT, "RIGHT"},    {SDLK_PAGEDOWN, "ROLLUP"},  {SDLK_PAGEUP, "ROLLDOWN"},
    {SDLK_PAUSE, "STOP"},     {SDLK_F1, "F1"},            {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},          {SDLK_F4, "F4"},            {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},          {SDLK_F7, "F7"},            {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},          {SDLK_F10, "F10"},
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
const char* SpecialKeyName(SDL_Keycode k) {
    for (const SpecialKey& s : kSpecialKeys)
        if (s.key == k) return s.name;
    return nullptr;
}

}  // namespace

void InputMap::Map(const SDL_Event& e, std::vector<ScriptCommand>& out) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: MapKey(e.key, out); break;
    case SDL_TEXTINPUT: MapText(e.text.text, out); break;
    case SDL_MOUSEMOTION: MapPointer(e.motion.x, e.motion.y, out); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (b < 0) break;
        MapPointer(e.button.x, e.button.y, out);
        out.push_back(ButtonCommand(e.type == SDL_MOUSEBUTTONDOWN, b));
        break;
    }
    default: break;
    }
}

void InputMap::Modifiers(std::vector<ScriptCommand>& out) {
    uint8_t now = 0;
    for (int i = 0; i < 6; ++i)
        if (down_[i]) now |= kModifierBits[i];
    for (uint8_t bit : {Mod::Shift, Mod::Ctrl, Mod::Grph})
        if ((now ^ held_) & bit) out.push_back(ModifierCommand(now & bit, bit));
    held_ = now;
}

void InputMap::MapKey(const SDL_KeyboardEvent& k, std::vector<ScriptCommand>& out) {
    bool pressed = k.state == SDL_PRESSED;
    for (int i = 0; i < 6; ++i)
        if (k.keysym.scancode == kModifierKeys[i]) {
            down_[i] = pressed;
            Modifiers(out);
            return;
        }
    if (!pressed) return;
    if (const char* name = SpecialKeyName(k.keysym.sym)) {
        AddKey(name, held_, out);
        return;
    }
    // With CTRL or GRPH held the text is dropped; the key itself types.
    SDL_Keycode sym = k.keysym.sym;
    if (!(held_ & (Mod::Ctrl | Mod::Grph)) || sym < ' ' || sym >= 0x7F) return;
    char c = char(sym);
    bool upper = ((held_ & Mod::Shift) != 0) != ((k.keysym.mod & KMOD_CAPS) != 0);
    if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    AddChar(c, held_, out);
}

void InputMap::MapText(const char* text, std::vector<ScriptCommand>& out) {
    if (held_ & (Mod::Ctrl | Mod::Grph)) return;
    for (const char* p = text; *p; ++p) AddChar(*p, held_, out);  // bytes of other characters are not ASCII
}

void InputMap::MapPointer(int wx, int wy, std::vector<ScriptCommand>& out) {
    int x, y;
    window_.ToScreen(wx, wy, x, y);
    // Several window positions share a screen pixel: at scale 2, with the picture at the window's
    // corner, 10 and 11 both give 5. The starting -1 matches no clamped position, so the first one
    // always gets through.
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    out.push_back(MoveCommand(x, y));
}
