#pragma once
#include <cstdint>

// System port C (8255): bit 3 is the buzzer gate, active low. Port 0x37 takes
// bit set/reset commands: 0x06 clears bit 3 (sound on), 0x07 sets it (off).
struct SystemPort {
    uint8_t portC;

    void reset() { portC = 0x08; }
    void write_port(uint16_t port, uint8_t v) {
        if (port == 0x37 && !(v & 0x80)) {
            int bit = (v >> 1) & 7;
            if (v & 1) portC |= uint8_t(1u << bit);
            else portC &= uint8_t(~(1u << bit));
        } else if (port == 0x35) {
            portC = v;
        }
    }
    uint8_t read_port(uint16_t port) const { return port == 0x35 ? portC : 0xFF; }
    bool buzzer_on() const { return (portC & 0x08) == 0; }
};
