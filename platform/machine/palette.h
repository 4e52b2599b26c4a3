/*
 * Holds 16 colours behind four ports; the index written last picks the entry that colour reads and
 * writes reach, and accessing a level doesn't advance it.
 */
#pragma once
#include <cstdint>

// Analogue palette: port 0xA8 index, 0xAA green, 0xAC red, 0xAE blue, levels 0-15.
struct PaletteRegs {
    uint8_t index;
    uint8_t green[16], red[16], blue[16];

    void reset() {
        index = 0;
        for (int i = 0; i < 16; ++i) green[i] = red[i] = blue[i] = 0;
    }
    void write_port(uint16_t port, uint8_t v) {
        switch (port) {
        // The mask keeps every later array access in bounds: 0x1F selects entry 15.
        case 0xA8: index = v & 15; break;
        case 0xAA: green[index] = v & 15; break;
        case 0xAC: red[index] = v & 15; break;
        case 0xAE: blue[index] = v & 15; break;
        }
    }
    uint8_t read_port(uint16_t port) const {
        switch (port) {
        case 0xA8: return index;
        case 0xAA: return green[index];
        case 0xAC: return red[index];
        case 0xAE: return blue[index];
        }
        // Other ports read as all ones, a value no palette port returns.
        return 0xFF;
    }
};
