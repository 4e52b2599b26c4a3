// SDL's keys as the host's keys (key_map.h), and the pointer as screen pixels.
#include "input_map.h"

#include <utility>

#include "window.h"

namespace {

// Modifiers are told apart by scancode, the key's place on the keyboard, so a layout that gives
// one of them another keycode still yields the same HostKey.
constexpr std::pair<SDL_Scancode, HostKey> kModifierKeys[] = {
    {SDL_SCANCODE_LSHIFT, HostKey::LeftShift}, {SDL_SCANCODE_RSHIFT, HostKey::RightShift},
    {SDL_SCANCODE_LCTRL, HostKey::LeftCtrl},   {SDL_SCANCODE_RCTRL, HostKey::RightCtrl},
    {SDL_SCANCODE_LALT, HostKey::LeftAlt},     {SDL_SCANCODE_RALT, HostKey::RightAlt},
};

constexpr std::pair<SDL_Keycode, HostKey> kSpecialKeys[] = {
    {SDLK_ESCAPE, HostKey::Escape},    {SDLK_RETURN, HostKey::Return},     {SDLK_KP_ENTER, HostKey::KeypadEnter},
    {SDLK_BACKSPACE, HostKey::Backspace}, {SDLK_TAB, HostKey::Tab},        {SDLK_DELETE, HostKey::Delete},
    {SDLK_INSERT, HostKey::Insert},    {SDLK_HOME, HostKey::Home},         {SDLK_END, HostKey::End},
    {SDLK_UP, HostKey::Up},            {SDLK_DOWN, HostKey::Down},         {SDLK_LEFT, HostKey::Left},
    {SDLK_RIGHT, HostKey::Right},      {SDLK_PAGEDOWN, HostKey::PageDown}, {SDLK_PAGEUP, HostKey::PageUp},
    {SDLK_PAUSE, HostKey::Pause},      {SDLK_F1, HostKey::F1},             {SDLK_F2, HostKey::F2},
    {SDLK_F3, HostKey::F3},            {SDLK_F4, HostKey::F4},             {SDLK_F5, HostKey::F5},
    {SDLK_F6, HostKey::F6},            {SDLK_F7, HostKey::F7},             {SDLK_F8, HostKey::F8},
    {SDLK_F9, HostKey::F9},            {SDLK_F10, HostKey::F10},
};

// Modifiers are tried first, then the special keys. Everything else, letters included, becomes
// Other, and MapKey passes its character beside it.
HostKey ToHostKey(const SDL_Keysym& k) {
    for (const auto& [scancode, key] : kModifierKeys)
        if (k.scancode == scancode) return key;
    for (const auto& [sym, key] : kSpecialKeys)
        if (k.sym == sym) return key;
    return HostKey::Other;
}

}  // namespace

// Only presses count, and repeats are not filtered out, so a held key goes on stepping. Ctrl must
// be down and Alt and GUI up; otherwise the result is 0 and the key is no volume key.
int VolumeKeySteps(const SDL_KeyboardEvent& k) {
    if (k.type != SDL_KEYDOWN || !(k.keysym.mod & KMOD_CTRL) || (k.keysym.mod & (KMOD_ALT | KMOD_GUI))) return 0;
    // SDL names a key by what it types without SHIFT; a Japanese keyboard
    // types = with SHIFT on its - key and + with SHIFT on its ; key.
    const bool shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    switch (k.keysym.sym) {
    case SDLK_MINUS: return shift ? 1 : -1;
    case SDLK_KP_MINUS: return -1;
    case SDLK_SEMICOLON: return shift ? 1 : 0;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return 1;
    default: return 0;
    }
}

void InputMap::Map(const SDL_Event& e, std::vector<ScriptCommand>& out) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: MapKey(e.key, out); break;
    case SDL_TEXTINPUT: keys_.Text(e.text.text, out); break;
    case SDL_MOUSEMOTION: MapPointer(e.motion.x, e.motion.y, out); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Left is 0 and right is 1. A press of any other button is dropped whole, without even a
        // move.
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (b < 0) break;
        // The move goes before the button, so that the press or release lands where the event
        // happened even if no motion event came first. It adds nothing when the pointer is already
        // there.
        MapPointer(e.button.x, e.button.y, out);
        out.push_back(ButtonCommand(e.type == SDL_MOUSEBUTTONDOWN, b));
        break;
    }
    default: break;
    }
}

void InputMap::MapKey(const SDL_KeyboardEvent& k, std::vector<ScriptCommand>& out) {
    SDL_Keycode sym = k.keysym.sym;
    // The key's own character goes along only for printable ASCII, ' ' to '~'. Return (13) lies
    // below that range, while function and keypad keys have keycodes far above it; all of these
    // give 0. SHIFT does not alter the keycode: the A key gives 'a' either way.
    char own = sym >= ' ' && sym < 0x7F ? char(sym) : 0;
    keys_.Key(ToHostKey(k.keysym), k.state == SDL_PRESSED, own, (k.keysym.mod & KMOD_CAPS) != 0, out);
}

void InputMap::MapPointer(int wx, int wy, std::vector<ScriptCommand>& out) {
    int x, y;
    window_.ToScreen(wx, wy, x, y);
    // Positions are compared in screen pixels, not window ones: at scale 2 with the picture at the
    // left edge, window x 10 and 11 are both 5 and make one command. ToScreen never returns a
    // negative value, so the initial -1 lets the first position through.
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    out.push_back(MoveCommand(x, y));
}
