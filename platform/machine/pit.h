#pragma once
#include <cstdint>

// 8253 interval timer. Counter #0 (data 0x71, control 0x77) drives IRQ 0;
// counter #1 (data 0x3FDB, control 0x3FDF) is the beeper tone.
struct Pit {
    struct Counter {
        uint16_t reload;   // divisor; 0 means 65536
        uint8_t mode;
        uint8_t access;    // 1 low, 2 high, 3 low then high
        bool highNext;     // next data byte is the high byte (access 3)
        uint8_t lowLatch;
        uint32_t writes;   // completed divisor loads, so changes can be seen
    };
    Counter counter[3];
    uint32_t clockHz;      // 2457600 or 1996800

    void reset() {
        for (auto& c : counter) c = Counter{0, 3, 3, false, 0, 0};
        clockHz = 2457600;
    }
    static int counter_of_data(uint16_t port) {
        if (port == 0x71) return 0;
        if (port == 0x3FDB) return 1;
        if (port == 0x75) return 2;
        return -1;
    }
    void write_port(uint16_t port, uint8_t v) {
        if (port == 0x77 || port == 0x3FDF) {
            int n = v >> 6;
            if (n == 3) return;
            Counter& c = counter[n];
            uint8_t acc = (v >> 4) & 3;
            if (acc == 0) return;  // latch command: nothing to model
            c.access = acc;
            c.mode = (v >> 1) & 7;
            c.highNext = false;
            return;
        }
        int n = counter_of_data(port);
        if (n < 0) return;
        Counter& c = counter[n];
        if (c.access == 1) { c.reload = uint16_t((c.reload & 0xFF00) | v); ++c.writes; }
        else if (c.access == 2) { c.reload = uint16_t((c.reload & 0x00FF) | (v << 8)); ++c.writes; }
        else if (!c.highNext) { c.lowLatch = v; c.highNext = true; }
        else { c.reload = uint16_t(c.lowLatch | (v << 8)); c.highNext = false; ++c.writes; }
    }
    // Period of a counter in clock ticks.
    uint32_t period(int n) const { return counter[n].reload ? counter[n].reload : 65536u; }
};
