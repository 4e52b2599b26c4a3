#pragma once
// A WAV file of 48,000 Hz mono 16-bit PCM, written as the samples come.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
public:
    // The most sound a WAV file's 32-bit sizes can tell: the RIFF size, 36 +
    // the data size, must fit, and the data holds whole samples. At 48,000
    // Hz that is 12 h 25 min 39 s.
    static constexpr uint32_t kMaxDataBytes = (0xFFFFFFFFu - 36) & ~1u;

    // A smaller limit (rounded down to whole samples) for tests.
    explicit WavWriter(uint32_t maxDataBytes = kMaxDataBytes) : maxDataBytes_(maxDataBytes & ~1u) {}
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { close(); }

    bool open(const std::string& path);
    bool is_open() const { return file_ != nullptr; }
    // Takes the samples that fit under the limit; the rest, and all that
    // comes after, is left out.
    void write(const int16_t* samples, size_t count);
    // True once the file holds all the sound the limit allows.
    bool full() const { return dataBytes_ == maxDataBytes_; }
    // Fills in the sizes and closes; false if anything failed to be written.
    bool close();

private:
    std::FILE* file_ = nullptr;
    uint32_t maxDataBytes_;
    uint32_t dataBytes_ = 0;
    bool failed_ = false;
};
