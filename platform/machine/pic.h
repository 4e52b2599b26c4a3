#pragma once
#include <cstdint>

// Master 8259 in its fully nested mode: port 0x00 commands (0x20 = end of
// interrupt), port 0x02 the mask. A request waits in `request` until the CPU
// takes it; the IRQ taken stays in service until its end of interrupt and
// holds back its own and every lower priority (higher number) until then.
struct Pic {
    uint8_t mask;
    uint8_t inService;
    uint8_t request;

    void reset() { mask = 0xFF; inService = 0; request = 0; }
    void write_port(uint16_t port, uint8_t v) {
        if (port == 0x02) { mask = v; return; }
        if (port == 0x00 && v == 0x20) {  // non-specific EOI: highest priority first
            for (int i = 0; i < 8; ++i)
                if (inService & (1u << i)) { inService &= uint8_t(~(1u << i)); break; }
        }
    }
    uint8_t read_port(uint16_t port) const { return port == 0x02 ? mask : inService; }

    // A device raises its line. What a masked line raises is lost: the
    // program that opens the mask later hears only what comes after.
    void raise(int irq) {
        if (!(mask & (1u << irq))) request |= uint8_t(1u << irq);
    }
    // The request the CPU takes next, -1 when none may be taken now.
    int next() const {
        for (int i = 0; i < 8; ++i) {
            uint8_t bit = uint8_t(1u << i);
            if (inService & bit) return -1;
            if (request & bit & ~mask) return i;
        }
        return -1;
    }
    // The CPU takes the request: it is in service until its end of interrupt.
    void acknowledge(int irq) {
        request &= uint8_t(~(1u << irq));
        inService |= uint8_t(1u << irq);
    }
    // A request with no handler to take it.
    void drop(int irq) { request &= uint8_t(~(1u << irq)); }
};
