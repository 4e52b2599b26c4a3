// Machine identity, random numbers, the break key and the BIOS flag.
#include <csignal>
#include <ctime>

#include "kit.h"
#include "machine.h"

uint32_t RandomSeed = 0;

int DetectMachine() {
    switch (gMachine.kind) {
    case MachineKind::Pc98: return kMachinePc98;
    case MachineKind::At: return kMachineAt;
    default: return 0;
    }
}

int Random() {
    RandomSeed = RandomSeed * 22695477u + 1u;
    return int((RandomSeed >> 16) & 0x7FFF);
}

namespace {
int64_t (*gCalendarClock)() = nullptr;
}

int64_t CalendarTime() { return gCalendarClock ? gCalendarClock() : int64_t(std::time(nullptr)); }
void SetCalendarClock(int64_t (*clock)()) { gCalendarClock = clock; }

namespace {

InterruptHandler gOldBreak = nullptr;
bool gBreakIgnored = false;
struct sigaction gOldSigint;

// Break (STOP, Ctrl-C) while the editor runs: nothing happens.
void BreakIgnored() {}

}  // namespace

void IgnoreBreak() {
    if (gBreakIgnored) return;
    gOldBreak = GetVector(0x23);
    SetVector(0x23, BreakIgnored);
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &gOldSigint);
    gBreakIgnored = true;
}

void AllowBreak() {
    if (!gBreakIgnored) return;
    // The handler found at start comes back, so the machine is as it was.
    SetVector(0x23, gOldBreak);
    sigaction(SIGINT, &gOldSigint, nullptr);
    gBreakIgnored = false;
}

void SetBiosFlag() { PokeBios(Bios::Flag, uint8_t(PeekBios(Bios::Flag) | 0x20)); }
void ClearBiosFlag() { PokeBios(Bios::Flag, uint8_t(PeekBios(Bios::Flag) & ~0x20)); }
