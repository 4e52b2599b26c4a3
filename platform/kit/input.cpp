// Keys, the mouse and the vertical retrace, on the machine's keyboard buffer,
// mouse device and IRQ 2.
#include <cstring>

#include "kit_host.h"
#include "kit.h"
#include "machine.h"

// ---- Vertical retrace ------------------------------------------------------

volatile uint16_t VsyncCount = 0;

namespace {

InterruptHandler gOldVsync = nullptr;
InterruptHandler gOldCrtBios = nullptr;
bool gVsyncOn = false;
uint8_t gMaskBit2 = 0x04;
uint64_t gLastRetrace = 0;
uint32_t gRetraces = 0;        // retraces delivered
uint32_t gRetracesAtPoll = 0;  // ... when the last poll returned

void VsyncHandler() {
    VsyncCount = uint16_t(VsyncCount + 1);
    outp(0x64, 0);     // re-arm the retrace interrupt
    outp(0x00, 0x20);  // end of interrupt
}

// The CRT BIOS hook: the kit watches mode changes there; nothing to do here.
void CrtBiosHook() {}

}  // namespace

uint32_t RetracePeriodTicks() { return gMachine.clock_hz() == 1996800 ? 35391u : 43559u; }

namespace {

// Time of the next retrace, in timer clock ticks.
uint64_t NextRetraceTick() {
    uint64_t now = gMachine.now.load();
    if (gLastRetrace > now) gLastRetrace = 0;  // the machine was reset
    return gLastRetrace + RetracePeriodTicks();
}

}  // namespace

bool RetracedSincePoll() { return gRetraces != gRetracesAtPoll; }

void DeliverRetrace() {
    ++gRetraces;
    gMachine.raise_irq(2);
    DeliverMouse();
}

void RunToNextRetrace() {
    uint64_t t = NextRetraceTick();
    gMachine.advance_to(t);
    gLastRetrace = t;
    DeliverRetrace();
}

void VsyncStart() {
    if (gVsyncOn) return;
    DisableInterrupts();
    gOldVsync = GetVector(0x0A);
    gOldCrtBios = GetVector(0x18);
    SetVector(0x0A, VsyncHandler);
    SetVector(0x18, CrtBiosHook);
    uint8_t mask = inp(0x02);
    gMaskBit2 = mask & 0x04;
    outp(0x02, uint8_t(mask & ~0x04));
    EnableInterrupts();
    gVsyncOn = true;
}

void VsyncStop() {
    if (!gVsyncOn) return;
    DisableInterrupts();
    outp(0x02, uint8_t((inp(0x02) & ~0x04) | gMaskBit2));
    SetVector(0x0A, gOldVsync);
    SetVector(0x18, gOldCrtBios);
    EnableInterrupts();
    gVsyncOn = false;
}

void WaitVsync() {
    uint16_t start = VsyncCount;
    // Without the retrace counter a wait still lasts one retrace.
    int tries = gVsyncOn ? 1 << 30 : 1;
    do {
        if (KitHost* h = GetKitHost()) h->WaitRetrace();
        else RunToNextRetrace();
    } while (VsyncCount == start && --tries > 0);
}

// ---- Keys ------------------------------------------------------------------

uint16_t EditKeyTable[4][kEditKeys];

namespace {

constexpr uint16_t kPlainRow[kEditKeys] = {0x03, 0x12, 0x16, 0x07, 0x05, 0x13, 0x04, 0x18, 0x19, 0x100, 0};

struct KeyCodesSaved {
    bool installed = false;
    uint8_t softKeys[Keyboard::kSoftKeys][Keyboard::kSoftKeyLen];
    uint16_t table[4][kEditKeys];
} gSaved;

// The table as the kit starts: plain codes, the SHIFT and CTRL rows marked
// with 0x200 and 0x400, the GRPH row 0x300 + the first eight.
struct EditKeyTableInit {
    EditKeyTableInit() {
        for (int i = 0; i < kEditKeys; ++i) {
            uint16_t p = kPlainRow[i];
            EditKeyTable[EditRowPlain][i] = p;
            EditKeyTable[EditRowShift][i] = i < 8 ? uint16_t(0x200 + p) : p;
            EditKeyTable[EditRowCtrl][i] = i < 8 ? uint16_t(0x400 + p) : p;
            EditKeyTable[EditRowGrph][i] = i < 8 ? uint16_t(0x300 + p) : (i < 10 ? 0x100 : 0);
        }
    }
} gEditKeyTableInit;

int EditKeyIndex(uint8_t scan) {
    if (scan >= Scan::RollUp && scan <= Scan::Help) return scan - Scan::RollUp;
    return -1;
}

}  // namespace

void InstallKeyCodes() {
    if (gSaved.installed) return;
    std::memcpy(gSaved.softKeys, gMachine.keyboard.softKeys, sizeof gSaved.softKeys);
    std::memcpy(gSaved.table, EditKeyTable, sizeof gSaved.table);
    // Each function key sends ESC and its number, which ReadKey turns into 0x101-0x114.
    for (int i = 0; i < Keyboard::kSoftKeys; ++i) {
        std::memset(gMachine.keyboard.softKeys[i], 0, Keyboard::kSoftKeyLen);
        gMachine.keyboard.softKeys[i][0] = 0x1B;
        gMachine.keyboard.softKeys[i][1] = uint8_t(0x01 + i);
    }
    gSaved.installed = true;
}

void RestoreKeyCodes() {
    if (!gSaved.installed) return;
    std::memcpy(gMachine.keyboard.softKeys, gSaved.softKeys, sizeof gSaved.softKeys);
    std::memcpy(EditKeyTable, gSaved.table, sizeof gSaved.table);
    gSaved.installed = false;
}

int KeyAvailable() {
    Keyboard& kb = gMachine.keyboard;
    int found = kb.count > 0 ? 1 : 0;
    if (!found) {
        kb.readMods = 0;
        // A key that the host gives now is found by the next poll.
        if (KitHost* h = GetKitHost()) h->Idle();
        else RunToNextRetrace();
    }
    gRetracesAtPoll = gRetraces;
    return found;
}

int ShiftState() {
    const Keyboard& kb = gMachine.keyboard;
    return (kb.shiftState | kb.readMods) & 0x1F;
}

uint16_t ReadKey() {
    Keyboard& kb = gMachine.keyboard;
    Keyboard::Key k;
    if (!kb.pop(k)) return 0xFFFF;
    kb.readMods = k.mods;
    int s = ShiftState();
    bool shift = s & kShiftHeld, grph = s & kGrphHeld, ctrl = s & kCtrlHeld;
    if (k.scan >= Scan::F1 && k.scan <= Scan::F10) {
        if (!gSaved.installed) return 0;  // soft keys would type their text; none is defined here
        return uint16_t(0x101 + (k.scan - Scan::F1) + (shift ? 10 : 0));
    }
    int e = EditKeyIndex(k.scan);
    if (e >= 0) {
        if (k.scan == Scan::HomeClr && shift) e = 10;  // SHIFT+HOME/CLR is CLR
        int row = EditRowPlain;
        if (shift && !grph && !ctrl) row = EditRowShift;
        else if (ctrl && !shift && !grph) row = EditRowCtrl;
        else if (grph && !shift && !ctrl) row = EditRowGrph;
        return EditKeyTable[row][e];
    }
    if (k.scan == Scan::Stop) return 0;
    uint8_t ch = k.ch;
    if (ctrl && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '@' && ch <= '_')))
        ch = uint8_t(ch & 0x1F);
    return ch;
}

// ---- Mouse -----------------------------------------------------------------

volatile int16_t MouseX = 0, MouseY = 0, MouseButtons = 0;

namespace {

struct MouseState {
    int x1 = 0, y1 = 0, x2 = 639, y2 = 399;
    int xDiv = 8, yDiv = 8;
    int rate = 0;
    bool started = false;
    InterruptHandler old = nullptr;
} gMouse;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The mouse interrupt: takes a new position from the device, within the range.
void MouseHandler() {
    MouseDevice& d = gMachine.mouse;
    if (d.moved) {
        MouseX = int16_t(Clamp(d.x, gMouse.x1, gMouse.x2));
        MouseY = int16_t(Clamp(d.y, gMouse.y1, gMouse.y2));
        d.moved = false;
    }
    MouseButtons = int16_t(d.buttons & 3);
}

}  // namespace

void DeliverMouse() {
    if (gMouse.started) gMachine.call_vector(0x15);
}

void MouseInit() {
    gMouse.x1 = 0; gMouse.y1 = 0; gMouse.x2 = 639; gMouse.y2 = 399;
    MouseX = 0; MouseY = 0; MouseButtons = 0;
}

void MouseStart(int rate) {
    if (gMouse.started) return;
    gMouse.rate = rate;
    gMouse.old = GetVector(0x15);
    SetVector(0x15, MouseHandler);
    gMouse.started = true;
}

void MouseStop() {
    if (!gMouse.started) return;
    SetVector(0x15, gMouse.old);
    gMouse.started = false;
}

void MouseSpeed(int xDivisor, int yDivisor) { gMouse.xDiv = xDivisor; gMouse.yDiv = yDivisor; }

void MouseRange(int x1, int y1, int x2, int y2) {
    gMouse.x1 = x1; gMouse.y1 = y1; gMouse.x2 = x2; gMouse.y2 = y2;
    MouseX = int16_t(Clamp(MouseX, x1, x2));
    MouseY = int16_t(Clamp(MouseY, y1, y2));
}

void MouseMoveTo(int x, int y) {
    MouseX = int16_t(Clamp(x, gMouse.x1, gMouse.x2));
    MouseY = int16_t(Clamp(y, gMouse.y1, gMouse.y2));
    gMachine.mouse.x = MouseX;
    gMachine.mouse.y = MouseY;
    gMachine.mouse.moved = false;
}

void ResetInputServices() {
    VsyncCount = 0;
    gVsyncOn = false;
    gLastRetrace = 0;
    gRetraces = gRetracesAtPoll = 0;
    gSaved.installed = false;
    gEditKeyTableInit = EditKeyTableInit();
    gMouse = MouseState();
    MouseX = 0;
    MouseY = 0;
    MouseButtons = 0;
}
