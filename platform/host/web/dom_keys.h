#pragma once
// The browser's keys (KeyboardEvent key and code) as the host's keys.
#include "key_map.h"

// `key` names what the key does ("PageDown", "a", "A"), `code` where it is
// ("PageDown", "KeyA"). Modifiers go by their place, the others by their name.
HostKey DomHostKey(const char* key, const char* code);
// The character the key at `code` types without SHIFT ('a' for "KeyA"), 0
// for none: what CTRL and GRPH combine with.
char DomOwnCharacter(const char* code);
