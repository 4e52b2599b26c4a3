#pragma once
// What a headless run leaves behind: screenshots, the bank as JSON, the sound.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "sound_capture.h"

class VirtualHost;

class RunOutputs {
public:
    explicit RunOutputs(const HeadlessOptions& o);

    // Creates the sound files; false (with a message) when one cannot be made.
    bool Open();
    // The machine's time moved on: the sound up to now is final.
    void Update();
    // Keeps a copy of the comment store while the editor has it, so that the
    // state written after its shut-down still holds the comments.
    void RememberComments();
    // A screenshot of the screen as it is now.
    bool Shot(const std::string& path);
    // The outputs of the run's end, once; false if any failed (with a message).
    bool Finish();
    // False once any output failed.
    bool ok() const { return ok_; }
    // The host's shots, polls, retraces and limit feed these outputs.
    void Attach(VirtualHost& host);

private:
    const HeadlessOptions& o_;
    std::unique_ptr<SoundCapture> sound_;
    std::vector<char> comments_;
    bool finished_ = false;
    bool toldWavFull_ = false;
    bool ok_ = true;
    void TellWavFull();
};
