// The CPU's interrupt flag and the way an interrupt request reaches its
// handler. The program's thread and the clock's thread (the audio thread of
// the window) share one CPU, so the flag is kept per thread and `cpuLock`
// stands for it. The rules, all here:
//  - A thread holds `cpuLock` exactly while its interrupts are disabled: no
//    handler runs on any other thread meanwhile, and the clock's time stands
//    still, so a section with interrupts disabled sees one instant.
//  - A handler runs with interrupts disabled and returns to the flag its
//    caller had, as IRET does; one that enables interrupts lets the waiting
//    requests in, as on the CPU.
//  - A request that comes while the thread's interrupts are disabled waits in
//    the 8259 and is taken when they are enabled again (one per line, however
//    many came). An IRQ stays in service until its end of interrupt; a masked
//    IRQ is not taken (pic.h).
#include "machine.h"

namespace {

thread_local bool tDisabled = false;

// Sets the calling thread's flag, taking or giving up the lock with it.
void SetFlag(Machine& m, bool disabled) {
    if (disabled == tDisabled) return;
    if (disabled) {
        m.cpuLock.lock();
        tDisabled = true;
    } else {
        tDisabled = false;
        m.cpuLock.unlock();
    }
}

// Runs the handler of every request the 8259 lets through, for a caller whose
// interrupts are enabled, with the flag disabled. A handler that returns with
// interrupts enabled ends it there: what was waiting came in at its `sti`.
void TakeInterrupts(Machine& m) {
    for (;;) {
        InterruptHandler h;
        {
            std::lock_guard<std::mutex> g(m.ioLock);
            int irq = m.pic.next();
            if (irq < 0) return;
            h = m.vectors[0x08 + irq].load();
            if (!h) {
                m.pic.drop(irq);
                continue;
            }
            m.pic.acknowledge(irq);
        }
        h();
        if (!tDisabled) return;
    }
}

}  // namespace

void Machine::cli() { SetFlag(*this, true); }

void Machine::sti() {
    if (!tDisabled) return;
    TakeInterrupts(*this);
    SetFlag(*this, false);
}

bool Machine::interrupts_disabled() const { return tDisabled; }

void Machine::take_interrupts_now() {
    if (tDisabled) return;
    SetFlag(*this, true);
    TakeInterrupts(*this);
    SetFlag(*this, false);
}

void Machine::raise_irq(int irq) {
    {
        std::lock_guard<std::mutex> g(ioLock);
        pic.raise(irq);
    }
    take_interrupts_now();
}

void Machine::call_vector(int n) {
    InterruptHandler h = vectors[n & 0xFF].load();
    if (!h) return;
    const bool caller = tDisabled;
    SetFlag(*this, true);
    h();
    if (!caller) TakeInterrupts(*this);
    SetFlag(*this, caller);
}

void Machine::advance_to(uint64_t t) {
    // Time moves under the flag. Inside a section of the thread's own with
    // interrupts disabled (the headless host waits on the program's thread)
    // time runs on, and the timer's request waits for the section's end.
    const bool caller = tDisabled;
    SetFlag(*this, true);
    std::unique_lock<std::mutex> io(ioLock);
    for (uint64_t due; (due = nextTimerIrq) <= t;) {
        now.store(due);
        pic.raise(0);
        if (!caller) {
            io.unlock();
            TakeInterrupts(*this);
            SetFlag(*this, true);
            io.lock();
        }
        // A handler that restarted counter #0 has set the next period itself.
        if (nextTimerIrq == due) nextTimerIrq = due + pit.period(0);
    }
    if (t > now.load()) now.store(t);
    io.unlock();
    SetFlag(*this, caller);
}
