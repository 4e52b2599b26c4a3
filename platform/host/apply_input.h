#pragma once
// Gives one input command to the machine, as the keyboard and mouse would.
#include "script.h"

// Move, Down, Up, Key, Hold and Release act on gMachine's keyboard and mouse
// (the mouse interrupt is delivered at once); returns false for the commands
// that are not input (Wait, Shot), which the host carries out itself.
bool ApplyInput(const ScriptCommand& c);
