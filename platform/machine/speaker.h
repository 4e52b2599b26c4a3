#pragma once
#include <cstdint>
#include <vector>

// What the speaker does over time: every change of the buzzer gate or of
// counter #1's divisor while the gate is open is recorded with its time in
// timer clock ticks. Renderers and the beeper log read these changes.
struct Speaker {
    struct Change {
        uint64_t time;     // timer clock ticks since the machine started
        bool on;           // the gate is open and the speaker follows counter #1
        uint32_t divisor;  // counter #1's period in clock ticks (1..65536)
    };
    bool on;
    uint32_t divisor;
    std::vector<Change> pending;  // changes not yet taken by the consumer

    void reset() { on = false; divisor = 65536; pending.clear(); }
    // Called by the machine after every write that may change what sounds.
    void update(uint64_t time, bool gate, uint32_t div) {
        if (gate == on && (!gate || div == divisor)) { divisor = div; return; }
        on = gate;
        divisor = div;
        pending.push_back({time, on, divisor});
    }
};
