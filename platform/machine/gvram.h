#pragma once
#include <cstdint>
#include <cstring>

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

    void reset() {
        std::memset(plane, 0, sizeof plane);
        shownPage = 0;
        drawnPage = 0;
        displayOn = false;
    }
    void write_port(uint16_t port, uint8_t v) {
        if (port == 0xA4) shownPage = v & 1;
        else if (port == 0xA6) drawnPage = v & 1;
    }
    uint8_t* drawn(int p) { return plane[drawnPage][p]; }
    const uint8_t* shown(int p) const { return plane[shownPage][p]; }
};
