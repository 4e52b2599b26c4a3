/*
 * Streams samples to a file whose header sizes are known only at the end. `open` writes a header
 * with a data size of 0, `write` appends samples and counts their bytes, and `close` goes back to
 * put the true header over the first. A write error stays in `failed_` until the next `open` and
 * comes out as the result of `close`.
 */
#include "wav.h"

#include <algorithm>
#include <cstring>

#include "audio.h"

namespace {

void Put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { Put16(p, uint16_t(v)); Put16(p + 2, uint16_t(v >> 16)); }

// The 44-byte header of a canonical PCM WAV file holding `dataBytes` bytes.
void Header(uint8_t* h, uint32_t dataBytes) {
    const uint32_t rate = kAudioRate;
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, so 96,000 data bytes
    // give 96,036.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);        // format chunk size
    Put16(h + 20, 1);         // PCM
    Put16(h + 22, 1);         // mono
    Put32(h + 24, rate);
    Put32(h + 28, rate * 2);  // bytes a second
    Put16(h + 32, 2);         // bytes a frame
    Put16(h + 34, 16);        // bits a sample
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

}  // namespace

bool WavWriter::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    dataBytes_ = 0;
    failed_ = false;
    uint8_t h[44];
    Header(h, 0);
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    return !failed_;
}

void WavWriter::write(const int16_t* samples, size_t count) {
    if (!file_) return;
    // Both totals are even and the count never passes the limit, so the difference neither wraps
    // nor splits a sample. At the limit it is 0 and the loop is skipped.
    count = std::min<size_t>(count, (maxDataBytes_ - dataBytes_) / 2);
    uint8_t buf[4096];
    while (count) {
        size_t n = std::min(count, sizeof buf / 2);
        for (size_t i = 0; i < n; ++i) Put16(buf + 2 * i, uint16_t(samples[i]));
        if (std::fwrite(buf, 2, n, file_) != n) failed_ = true;
        dataBytes_ += uint32_t(2 * n);
        samples += n;
        count -= n;
    }
}

bool WavWriter::close() {
    if (!file_) return !failed_;
    uint8_t h[44];
    Header(h, dataBytes_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    // Buffered bytes may be written out only here, so closing can fail too.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}
