// Ports, interrupt flag, vectors, BIOS bytes, and the host the kit yields to.
#include "kit_host.h"
#include "kit.h"
#include "machine.h"

volatile std::sig_atomic_t QuitRequest = 0;
volatile std::sig_atomic_t CloseRequest = 0;

namespace {
KitHost* gHost = nullptr;
}

void SetKitHost(KitHost* host) { gHost = host; }
KitHost* GetKitHost() { return gHost; }

void outp(uint16_t port, uint8_t v) { gMachine.out(port, v); }
void outpw(uint16_t port, uint16_t v) { gMachine.outw(port, v); }
uint8_t inp(uint16_t port) { return gMachine.in(port); }
uint8_t PeekBios(uint16_t addr) { return gMachine.peekb(addr); }
void PokeBios(uint16_t addr, uint8_t v) { gMachine.pokeb(addr, v); }
void DisableInterrupts() { gMachine.cli(); }
void EnableInterrupts() { gMachine.sti(); }

InterruptHandler GetVector(int n) { return gMachine.vectors[n & 0xFF].load(); }

void SetVector(int n, InterruptHandler h) {
    // As the DOS call does it: the vector changes while no interrupt can run.
    bool was = gMachine.interrupts_disabled();
    gMachine.cli();
    gMachine.vectors[n & 0xFF].store(h);
    if (!was) gMachine.sti();
}
