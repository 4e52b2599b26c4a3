#pragma once
// The window's keyboard and mouse as input commands, the same commands a
// script gives the headless host.
#include <SDL.h>

#include <vector>

#include "script.h"

class Window;

class InputMap {
public:
    explicit InputMap(const Window& w) : window_(w) {}
    // Appends the commands that one event of the window makes.
    void Map(const SDL_Event& e, std::vector<ScriptCommand>& out);

private:
    void MapKey(const SDL_KeyboardEvent& k, std::vector<ScriptCommand>& out);
    void MapText(const char* text, std::vector<ScriptCommand>& out);
    void MapPointer(int wx, int wy, std::vector<ScriptCommand>& out);
    void Modifiers(std::vector<ScriptCommand>& out);

    const Window& window_;
    bool down_[6] = {};      // left and right SHIFT, CTRL, ALT
    uint8_t held_ = 0;       // modifiers as the machine has them
    int x_ = -1, y_ = -1;    // the last position given
};
