#pragma once
// What tests share for sound: the beeper log a host writes (--beeper-log)
// read back, and the samples of a WAV file as the hosts and jubetool write it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace sounds {

// One line of a beeper log: the beeper on at a tone counter divisor, or off.
struct Beep {
    uint64_t t = 0;  // microseconds
    bool on = false;
    int divisor = 0;
};

inline std::vector<Beep> BeeperLog(const std::string& text) {
    std::vector<Beep> log;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        Beep b;
        char what[8] = {};
        unsigned long long t = 0;
        if (std::sscanf(line.c_str(), "%llu %7s %d", &t, what, &b.divisor) < 2) continue;
        b.t = t;
        b.on = std::strcmp(what, "on") == 0;
        log.push_back(b);
    }
    return log;
}

// The divisors the beeper sounded at, in turn.
inline std::vector<int> Divisors(const std::vector<Beep>& log) {
    std::vector<int> d;
    for (const Beep& b : log)
        if (b.on) d.push_back(b.divisor);
    return d;
}

// The samples of a mono 16-bit WAV file's bytes as the hosts write it (a
// 44-byte header); none when the bytes are no such file.
inline std::vector<int16_t> WavSamples(const std::string& bytes) {
    std::vector<int16_t> s;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(36, 4, "data")) return s;
    s.resize((bytes.size() - 44) / 2);
    if (!s.empty()) std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);  // no copy to an empty vector's null
    return s;
}

}  // namespace sounds
