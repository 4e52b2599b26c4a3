#pragma once
// Gives one input command to the machine, as the keyboard and mouse would.
#include <functional>

#include "script.h"

// Move, Down, Up, Key, Hold and Release act on gMachine's keyboard and mouse
// (the mouse interrupt is delivered at once); Close is RequestClose typing
// on that keyboard. Returns false for the commands that are not input (Wait,
// Shot), which the host carries out itself.
bool ApplyInput(const ScriptCommand& c);

// The window's close button, the same in both hosts: while the program's quit
// question is up it answers yes, `typeKey ("y")` (the key's script name);
// while the close before is still unread it asks the program to quit
// (QuitRequest); else it asks the program to close (CloseRequest).
void RequestClose(const std::function<void(const char* key)>& typeKey);
