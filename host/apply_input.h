#pragma once
// Gives one input command to the machine, as the keyboard and mouse would.
#include <deque>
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

// Queues a command of a host's input for the editor's next polls. Only the
// latest position counts: the editor sees where the mouse is, not every place
// it passed while the editor was busy.
void QueueInput(std::deque<ScriptCommand>& queue, const ScriptCommand& c);
