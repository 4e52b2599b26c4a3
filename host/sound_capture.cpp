/*
 * Passes the machine's speaker changes to two independent outputs, the log text and the rendered
 * WAV samples. The files are opened first, update() then feeds them, and finish() closes them and
 * reports failures.
 */
#include "sound_capture.h"

#include "machine.h"

SoundCapture::SoundCapture(Machine& m)
    : machine_(m), renderer_(m.clock_hz()), log_(m.clock_hz()) {}

SoundCapture::~SoundCapture() {
    if (logFile_) std::fclose(logFile_);
}

bool SoundCapture::open_wav(const std::string& path) { return path.empty() || wav_.open(path); }

bool SoundCapture::open_log(const std::string& path) {
    if (path.empty()) return true;
    logFile_ = std::fopen(path.c_str(), "w");
    return logFile_ != nullptr;
}

void SoundCapture::update(uint64_t tick) {
    std::vector<Speaker::Change> changes = TakeSpeakerChanges(machine_);
    if (logFile_) {
        for (const Speaker::Change& c : changes) log_.add(c);
        write_log();
    }
    // The log comes before this test, so it goes on when the WAV file is full or was not opened.
    if (!wav_.is_open() || wav_.full()) return;
    renderer_.add(changes);
    samples_.clear();
    renderer_.render_until(tick, samples_);
    wav_.write(samples_.data(), samples_.size());
}

void SoundCapture::write_log() {
    std::string text = log_.take();
    if (std::fwrite(text.data(), 1, text.size(), logFile_) != text.size()) logFailed_ = true;
}

bool SoundCapture::finish(uint64_t tick) {
    update(tick);
    bool ok = wav_.close();
    if (logFile_) {
        // Ends the log before its last text is taken and written.
        log_.finish();
        write_log();
        if (std::fclose(logFile_) != 0) logFailed_ = true;
        logFile_ = nullptr;
    }
    return ok && !logFailed_;
}
