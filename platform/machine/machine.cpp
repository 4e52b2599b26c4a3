/*
 * Brings the emulated machine to its start state and routes the program's port and BIOS memory
 * accesses to the devices. Those accesses take ioLock; reset itself does not, so no other thread
 * may be using the machine during it. Writes to the counters can also move the timer's next due
 * time or change the speaker, and writes to the interrupt controller may run waiting handlers
 * before they return.
 */
#include "machine.h"

#include <cstring>

Machine gMachine;

void Machine::reset(MachineKind k, bool clock8MHz) {
    gvram.reset();
    grcg.reset();
    egc.reset();
    palette.reset();
    tvram.reset();
    pic.reset();
    pit.reset();
    sysport.reset();
    speaker.reset();
    keyboard.reset();
    mouse.reset();
    std::memset(lowMem, 0, sizeof lowMem);
    for (auto& v : vectors) v.store(nullptr);
    kind = k;
    lowMem[Bios::Machine] = clock8MHz ? 0x80 : 0x00;
    lowMem[Bios::EgcFlags] = 0x40;
    pit.clockHz = clock8MHz ? 1996800 : 2457600;
    now.store(0);
    nextTimerIrq = pit.period(0);
    timerRestart = false;
}

void Machine::out(uint16_t port, uint8_t v) {
    if (port == 0x00 || port == 0x02) {
        {
            // The guard's scope ends before take_interrupts_now, which locks ioLock again; the
            // mutex is not recursive, so it must be free by then.
            std::lock_guard<std::mutex> g(ioLock);
            pic.write_port(port, v);
        }
        // An end of interrupt or an opened mask may let a waiting request in.
        if (!interrupts_disabled()) take_interrupts_now();
        return;
    }
    std::lock_guard<std::mutex> g(ioLock);
    switch (port) {
    case 0x7C: case 0x7E: grcg.write_port(port, v); break;
    case 0x6A: egc.write_port(port, v); break;
    case 0xA4: case 0xA6: gvram.write_port(port, v); break;
    case 0xA8: case 0xAA: case 0xAC: case 0xAE: palette.write_port(port, v); break;
    case 0x35: case 0x37:
        sysport.write_port(port, v);
        speaker.update(now.load(), sysport.buzzer_on(), pit.period(1));
        break;
    case 0x71: case 0x77: case 0x3FDB: case 0x3FDF: {
        // A control word whose top two bits are 0 selects counter #0. The next load then starts a
        // new period from now; a load without a control word leaves the due time alone, so the
        // running period ends first.
        if (port == 0x77 && (v >> 6) == 0) timerRestart = true;
        uint32_t before0 = pit.counter[0].writes;
        pit.write_port(port, v);
        if (pit.counter[0].writes != before0 && timerRestart) {
            timerRestart = false;
            nextTimerIrq = now.load() + pit.period(0);
        }
        if (port == 0x3FDB) speaker.update(now.load(), sysport.buzzer_on(), pit.period(1));
        break;
    }
    default: break;
    }
}

void Machine::outw(uint16_t port, uint16_t v) {
    if (port == 0x04A0) {
        std::lock_guard<std::mutex> g(ioLock);
        egc.write_port(port, v);
        return;
    }
    // Low byte first: outw(0x7E, 0x1234) writes 0x34 to port 0x7E, then 0x12 to 0x7F. Each half
    // takes the lock separately.
    out(port, uint8_t(v));
    out(uint16_t(port + 1), uint8_t(v >> 8));
}

uint8_t Machine::in(uint16_t port) {
    std::lock_guard<std::mutex> g(ioLock);
    switch (port) {
    case 0x00: case 0x02: return pic.read_port(port);
    case 0x35: return sysport.read_port(port);
    case 0xA8: case 0xAA: case 0xAC: case 0xAE: return palette.read_port(port);
    default: return 0xFF;
    }
}

uint8_t Machine::peekb(uint16_t addr) {
    std::lock_guard<std::mutex> g(ioLock);
    return addr < sizeof lowMem ? lowMem[addr] : 0;
}

void Machine::pokeb(uint16_t addr, uint8_t v) {
    std::lock_guard<std::mutex> g(ioLock);
    if (addr < sizeof lowMem) lowMem[addr] = v;
}
