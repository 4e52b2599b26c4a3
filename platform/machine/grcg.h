#pragma once
#include <cstdint>
#include "gvram.h"

// Graphic charger: port 0x7C mode, port 0x7E tile bytes (plane 0 first).
struct Grcg {
    uint8_t mode;      // bit 7 on, bit 6 RMW, bits 0-3 disable planes
    uint8_t tile[4];
    int tileIndex;     // next tile byte written through 0x7E

    void reset() { mode = 0; tile[0] = tile[1] = tile[2] = tile[3] = 0; tileIndex = 0; }
    void write_port(uint16_t port, uint8_t v) {
        if (port == 0x7C) { mode = v; tileIndex = 0; }
        else if (port == 0x7E) { tile[tileIndex] = v; tileIndex = (tileIndex + 1) & 3; }
    }
    bool on() const { return (mode & 0x80) != 0; }

    // A CPU byte write into the drawn page at byte offset `off`. With the
    // charger off the byte goes to plane `p` as addressed.
    void cpu_write(GraphicsMemory& g, int p, int off, uint8_t d) const {
        if (!on()) { g.drawn(p)[off] = d; return; }
        for (int q = 0; q < 4; ++q) {
            if (mode & (1u << q)) continue;
            uint8_t& b = g.drawn(q)[off];
            if (mode & 0x40) b = uint8_t((b & ~d) | (tile[q] & d));
            else b = tile[q];
        }
    }
};
