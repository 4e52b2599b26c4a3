#pragma once
// The main loop: the bank named on the command line, then one event a pass
// dispatched to the graph, the panel and the effect boxes.
#include <cstdint>

int MainLoop();
// The slot a key chooses (0-31), or 32 for none.
int KeyToSlot(uint16_t e);
// The effect box under the pointer (0-31), or -1.
int HitEffectBox();
