#pragma once
// The bits of an event code, and the waits that every screen repeats.
#include <cstdint>

// A mouse event has EvMouse set and tells the buttons held after it, a
// movement and the presses and releases; both kinds carry the modifiers.
constexpr uint16_t EvLeftHeld = 0x0001;
constexpr uint16_t EvRightHeld = 0x0002;
constexpr uint16_t EvMoved = 0x0004;
constexpr uint16_t EvLeftPress = 0x0010;
constexpr uint16_t EvLeftRelease = 0x0020;
constexpr uint16_t EvRightPress = 0x0040;
constexpr uint16_t EvRightRelease = 0x0080;
constexpr uint16_t EvShift = 0x0200;
constexpr uint16_t EvGrph = 0x1000;
constexpr uint16_t EvCtrl = 0x2000;
constexpr uint16_t EvMouse = 0x4000;
// A bare pointer movement: no button, no modifier.
constexpr uint16_t EvPlainMove = EvMouse | EvMoved;
// Key codes: a character's own code, and the plain row of the editing keys.
constexpr uint16_t KeyReturn = 0x0D;
constexpr uint16_t KeyEsc = 27;
constexpr uint16_t KeySpace = 0x20;
constexpr uint16_t KeyLeft = 0x13;   // the left arrow
constexpr uint16_t KeyRight = 0x04;  // the right arrow
constexpr uint16_t KeyUp = 0x05, KeyDown = 0x18;  // the up and down arrows
constexpr uint16_t KeyBs = 0x08, KeyTab = 0x09;
// Never a code of PollEvent: what the waits give once the program is asked to
// leave (QuitRequest) or its window to close (CloseRequest). A dialog that
// gets it closes as its Cancel would.
constexpr uint16_t EvLeave = 0x8000;

inline bool IsMouseEvent(uint16_t e) { return (e & (EvMouse | EvLeave)) == EvMouse; }

// The code of a key typed into a dialog: the key's own code with SHIFT taken
// off, or 0 for an event that is no key and a key typed with CTRL or GRPH
// held (those stay the main screen's).
inline uint16_t TypedKey(uint16_t e) {
    if (e == 0 || (e & (EvMouse | EvLeave | EvCtrl | EvGrph))) return 0;
    return uint16_t(e & ~EvShift);
}

// The one test of every wait: the program is asked to leave (SIGTERM, SIGHUP,
// the headless limit) or its window to close.
bool LeaveRequested();
// The key that waits, or 0 when none does (a key may read as 0 too).
uint16_t NextKey();
// NextKey until a key other than 0 comes: its code, or 0 on a leave request.
// The messages of a failed start-up or load stay until then.
uint16_t WaitForKey();
// NextKey until it gives 0: the keys typed meanwhile are dropped.
void DiscardKeys();
// PollEvent until it returns 0: the events that arrived meanwhile are dropped.
// Stops early on a leave request.
void DrainEvents();
// PollEvent until an event arrives; EvLeave on a leave request.
uint16_t WaitEvent();
// The main screen's poll: PollEvent, except that a window close reads as ESC
// (the quit question comes up) and the quit request as EvLeave.
uint16_t PollMainEvent();
