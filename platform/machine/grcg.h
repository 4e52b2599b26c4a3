#pragma once
#include <cstdint>

// Graphic charger: port 0x7C mode, port 0x7E tile bytes (plane 0 first). It
// stands between the CPU and graphics memory; GraphicsMemory's CPU access
// asks it what a read or a write does while it is on.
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
    bool rmw() const { return (mode & 0x40) != 0; }
    bool plane_enabled(int q) const { return (mode >> q & 1) == 0; }

    // Byte b of plane q after a CPU write of d while the charger is on:
    // read-modify-write puts the tile under d's set bits, tile write puts the
    // whole tile byte whatever d is.
    uint8_t written(int q, uint8_t b, uint8_t d) const {
        return rmw() ? uint8_t((b & ~d) | (tile[q] & d)) : tile[q];
    }
};
