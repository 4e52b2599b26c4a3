#pragma once
#include <cstdint>
#include <vector>

// Extended graphic charger: only the reset sequence of start-up is modelled;
// every write is recorded so the sequence can be checked.
struct Egc {
    struct Write { uint16_t port; uint16_t value; };
    std::vector<Write> writes;

    void reset() { writes.clear(); }
    void write_port(uint16_t port, uint16_t v) { writes.push_back({port, v}); }
};
