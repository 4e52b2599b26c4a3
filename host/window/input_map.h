#pragma once
// The window's keyboard and mouse as input commands, the same commands a
// script gives the headless host.
#include <SDL.h>

#include <vector>

#include "key_map.h"
#include "script.h"

class Window;

// The window's own keys for the volume, which the editor never sees: Ctrl+-
// lowers it a step (-1), Ctrl+= or Ctrl++ raises it (+1), on the main keys or
// the keypad, as a US or a Japanese keyboard types them; 0 for any other key. On the PC-9801 these keys type nothing
// that the editor takes.
int VolumeKeySteps(const SDL_KeyboardEvent& k);

class InputMap {
public:
    explicit InputMap(const Window& w) : window_(w) {}
    // Appends the commands that one event of the window makes.
    void Map(const SDL_Event& e, std::vector<ScriptCommand>& out);

private:
    void MapKey(const SDL_KeyboardEvent& k, std::vector<ScriptCommand>& out);
    void MapPointer(int wx, int wy, std::vector<ScriptCommand>& out);

    const Window& window_;
    KeyMap keys_;
    int x_ = -1, y_ = -1;    // the last position given
};
