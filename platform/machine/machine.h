#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "egc.h"
#include "grcg.h"
#include "gvram.h"
#include "keyboard.h"
#include "mouse.h"
#include "palette.h"
#include "pic.h"
#include "pit.h"
#include "speaker.h"
#include "sysport.h"
#include "textvram.h"

using InterruptHandler = void (*)();

// BIOS work-area addresses the program reads and writes.
namespace Bios {
constexpr uint16_t Flag = 0x0500;       // bit 0x20: set by the editor while it runs
constexpr uint16_t Machine = 0x0501;    // bit 7: timer clock 1.9968 MHz
constexpr uint16_t EgcFlags = 0x054D;   // bit 6: an extended graphic charger is present
}

// What DetectMachine reports.
enum class MachineKind { Pc98, At, Unknown };

// The emulated PC-9801. Devices keep their own state; the machine routes port
// accesses, owns the interrupt vectors and the CPU's interrupt flag, and keeps
// time in timer clock ticks.
struct Machine {
    GraphicsMemory gvram;
    Grcg grcg;
    Egc egc;
    PaletteRegs palette;
    TextMemory tvram;
    Pic pic;
    Pit pit;
    SystemPort sysport;
    Speaker speaker;
    Keyboard keyboard;
    MouseDevice mouse;

    uint8_t lowMem[0x600];                          // 0000:0000-05FF (vectors unused)
    std::atomic<InterruptHandler> vectors[256];
    MachineKind kind;

    // Time: timer clock ticks since reset. Only the clock owner (the audio
    // thread, or the headless host) advances it.
    std::atomic<uint64_t> now;
    uint64_t nextTimerIrq;
    bool timerRestart;  // a control word on counter #0 restarts it at the next load

    // Port accesses and BIOS memory are serialised by this lock.
    std::mutex ioLock;
    // The CPU's interrupt flag (interrupts.cpp): held by each thread while its
    // interrupts are disabled, and so while it runs an interrupt handler.
    std::mutex cpuLock;

    void reset(MachineKind k = MachineKind::Pc98, bool clock8MHz = false);

    void out(uint16_t port, uint8_t v);
    void outw(uint16_t port, uint16_t v);
    uint8_t in(uint16_t port);
    uint8_t peekb(uint16_t addr);
    void pokeb(uint16_t addr, uint8_t v);

    // The interrupt flag of the calling thread, and how requests reach
    // their handlers; the rules are in interrupts.cpp.
    void cli();
    void sti();
    bool interrupts_disabled() const;
    // A device raises IRQ `irq` of the master controller: taken now if the
    // calling thread's interrupts are enabled (blocking while another thread
    // has them disabled), else when they are enabled again.
    void raise_irq(int irq);
    // INT n: a software interrupt's handler, with interrupts disabled; it
    // returns to the caller's flag.
    void call_vector(int n);
    // Runs the timer up to time t: IRQ 0 at every period of counter #0.
    void advance_to(uint64_t t);
    // Takes the requests that may be taken, if the calling thread's
    // interrupts are enabled (after a port write to the 8259).
    void take_interrupts_now();
    uint32_t clock_hz() const { return pit.clockHz; }
};

extern Machine gMachine;
