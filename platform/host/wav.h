#pragma once
// A WAV file of 48,000 Hz mono 16-bit PCM, written as the samples come.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { close(); }

    bool open(const std::string& path);
    bool is_open() const { return file_ != nullptr; }
    void write(const int16_t* samples, size_t count);
    // Fills in the sizes and closes; false if anything failed to be written.
    bool close();

private:
    std::FILE* file_ = nullptr;
    uint32_t dataBytes_ = 0;
    bool failed_ = false;
};
