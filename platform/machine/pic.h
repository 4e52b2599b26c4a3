#pragma once
#include <cstdint>

// Master 8259: port 0x00 commands (0x20 = end of interrupt), port 0x02 mask.
struct Pic {
    uint8_t mask;
    uint8_t inService;

    void reset() { mask = 0xFF; inService = 0; }
    void write_port(uint16_t port, uint8_t v) {
        if (port == 0x02) { mask = v; return; }
        if (port == 0x00 && v == 0x20) {  // non-specific EOI: highest priority first
            for (int i = 0; i < 8; ++i)
                if (inService & (1u << i)) { inService &= uint8_t(~(1u << i)); break; }
        }
    }
    uint8_t read_port(uint16_t port) const { return port == 0x02 ? mask : inService; }
    bool can_deliver(int irq) const {
        return !(mask & (1u << irq)) && !(inService & (1u << irq));
    }
};
