#pragma once
// What the headless host records of the speaker: the WAV file and the beeper
// log, both from the same speaker changes. The host calls update() with the
// machine's time at every retrace and finish() once at the end.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio.h"
#include "beeper_log.h"
#include "wav.h"

class SoundCapture {
public:
    explicit SoundCapture(Machine& m);
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    // An empty path records nothing of that kind. False when the file cannot be created.
    bool open_wav(const std::string& path);
    bool open_log(const std::string& path);

    // The WAV file's level, 0-100 (the beeper log is not changed by it).
    void set_volume(int percent) { renderer_.set_volume(percent); }
    // Takes the machine's speaker changes (always, so none pile up) and
    // writes what is final at machine time `tick`.
    void update(uint64_t tick);
    // The last update; closes the files. False if anything failed to be written.
    bool finish(uint64_t tick);
    // The WAV file holds all the sound its format can (WavWriter::kMaxDataBytes).
    bool wav_full() const { return wav_.full(); }

private:
    void write_log();
    Machine& machine_;
    SpeakerRenderer renderer_;
    WavWriter wav_;
    BeeperLog log_;
    std::FILE* logFile_ = nullptr;
    bool logFailed_ = false;
    std::vector<int16_t> samples_;
};
