#pragma once
// The machine's clock. With an audio device, its callback is the clock: each
// buffer runs the interval timer up to the buffer's end (the timer's handler at
// the exact tick of every period of counter #0, under the interrupt lock) and
// renders the speaker for the same span. Without one, a thread of our own runs
// the timer on real time and the speaker's changes are dropped.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "audio.h"

constexpr int kAudioBufferFrames = 256;

class MachineClock {
public:
    MachineClock();
    ~MachineClock();
    // True with sound; false when no device could be opened (the reason in
    // `error`): the timer then runs on a thread instead.
    bool Start(std::string& error);
    void Stop();
    // Frames per buffer of the open device, 0 without sound.
    int BufferFrames() const { return frames_; }

    // Called on the audio thread with every buffer, after it is rendered:
    // the samples and the number of samples made before them (measurements).
    std::function<void(const int16_t* samples, int count, uint64_t first)> onBuffer;

private:
    static void Callback(void* self, Uint8* stream, int len);
    void TimerThread();

    std::unique_ptr<SpeakerRenderer> renderer_;
    SDL_AudioDeviceID device_ = 0;
    int frames_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};
