#pragma once
#include <cstdint>
#include <cstring>

#include "grcg.h"

// Planar graphics memory: two pages of four planes (blue, red, green,
// intensity), 80 bytes x 400 lines each; the leftmost pixel is the high bit.
struct GraphicsMemory {
    static constexpr int kBytesPerLine = 80;
    static constexpr int kLines = 400;
    static constexpr int kPlaneSize = kBytesPerLine * kLines;  // 32000

    uint8_t plane[2][4][kPlaneSize];
    uint8_t shownPage;   // port 0xA4
    uint8_t drawnPage;   // port 0xA6
    bool displayOn;      // graphics display enabled
    // Counts the writes: the program writes through drawn(), the CPU's
    // accesses below or load_page(), so that a display can tell at a glance
    // that nothing was drawn since it last looked.
    uint32_t writes = 0;

    void reset() {
        std::memset(plane, 0, sizeof plane);
        shownPage = 0;
        drawnPage = 0;
        displayOn = false;
        ++writes;
    }
    void write_port(uint16_t port, uint8_t v) {
        if (port == 0xA4) shownPage = v & 1;
        else if (port == 0xA6) drawnPage = v & 1;
    }
    uint8_t* drawn(int p) {
        ++writes;
        return plane[drawnPage][p];
    }
    // A whole page (four planes) from `src`.
    void load_page(int page, const uint8_t* src) {
        ++writes;
        std::memcpy(plane[page & 1][0], src, sizeof plane[0]);
    }
    const uint8_t* drawn(int p) const { return plane[drawnPage][p]; }
    const uint8_t* shown(int p) const { return plane[shownPage][p]; }

    // The CPU's byte accesses to plane p of the drawn page at byte offset
    // `off`, through the graphic charger. With the charger off they reach
    // the addressed plane alone. With it on, a write reaches every plane it
    // does not disable, whichever plane is addressed (see Grcg::written); a
    // read in read-modify-write mode is a plain read, and in tile mode it is
    // the tile compare: bits set where every enabled plane matches the tile.
    void cpu_write(const Grcg& grcg, int p, int off, uint8_t d) {
        ++writes;
        if (!grcg.on()) {
            plane[drawnPage][p][off] = d;
            return;
        }
        for (int q = 0; q < 4; ++q) {
            if (!grcg.plane_enabled(q)) continue;
            uint8_t& b = plane[drawnPage][q][off];
            b = grcg.written(q, b, d);
        }
    }
    uint8_t cpu_read(const Grcg& grcg, int p, int off) const {
        if (!grcg.on() || grcg.rmw()) return plane[drawnPage][p][off];
        uint8_t same = 0xFF;
        for (int q = 0; q < 4; ++q)
            if (grcg.plane_enabled(q)) same &= uint8_t(~(plane[drawnPage][q][off] ^ grcg.tile[q]));
        return same;
    }

    // `count` CPU writes of d at off, off + 1, ... (a string store).
    void cpu_write_run(const Grcg& grcg, int p, int off, int count, uint8_t d) {
        if (count <= 0) return;
        ++writes;
        if (!grcg.on()) {
            std::memset(&plane[drawnPage][p][off], d, size_t(count));
            return;
        }
        for (int q = 0; q < 4; ++q) {
            if (!grcg.plane_enabled(q)) continue;
            uint8_t* b = &plane[drawnPage][q][off];
            const uint8_t t = grcg.tile[q];
            if (d == 0xFF || !grcg.rmw()) std::memset(b, t, size_t(count));
            else for (int i = 0; i < count; ++i) b[i] = grcg.written(q, b[i], d);
        }
    }
    // `count` CPU read-modify-writes at off, off + 1, ... (an instruction
    // such as XOR on memory): each byte read, and f(byte) written back.
    template <class F>
    void cpu_modify_run(const Grcg& grcg, int p, int off, int count, F f) {
        ++writes;
        if (!grcg.on()) {
            uint8_t* b = &plane[drawnPage][p][off];
            for (int i = 0; i < count; ++i) b[i] = f(b[i]);
            return;
        }
        for (int i = 0; i < count; ++i) cpu_write(grcg, p, off + i, f(cpu_read(grcg, p, off + i)));
    }
};
