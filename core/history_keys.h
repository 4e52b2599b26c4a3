#pragma once
// The main screen's side of the bank's history: the keys that take a change
// back and put it back, and what follows every change.
#include <cstdint>

#include "core/events.h"

// Ctrl+Z takes the last change back; Ctrl+Y and Ctrl+Shift+Z put it back.
// The codes carry CTRL (0x2000): without it the same characters are editing
// keys (0x19 is HOME/CLR), and the main loop ignores every key typed with
// CTRL held. Ctrl+HOME/CLR gives Ctrl+Y's code.
constexpr uint16_t KeyTakeBack = EvCtrl | 0x1A;
constexpr uint16_t KeyPutBack = EvCtrl | 0x19;
constexpr uint16_t KeyPutBackShifted = EvCtrl | EvShift | 0x1A;

// True when e is one of the history's keys, after taking back or putting
// back a step (none when there is none): the effect it changed is current
// and shown as choosing it shows it, and played first under -p.
bool HistoryKey(uint16_t e);
// The main screen starts with the bank as it is: an empty history.
void StartHistory();
// A change since the last call becomes a step of the history, and under -p
// the current effect sounds unless the change started it already. The main
// loop calls it after each pass that had an event.
void NoteChanges();
