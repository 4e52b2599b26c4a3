#pragma once
// The machine's clock. While something sounds, the audio device's callback
// is the clock: each buffer runs the interval timer up to the buffer's end
// (the timer's handler at the exact tick of every period of counter #0,
// under the interrupt lock) and renders the speaker for the same span.
//
// While nothing sounds the device rests: once the speaker has been silent
// for half a second the callback waits, the stream gets no data (the sound
// server plays silence for it) and the audio thread sleeps. The editor's
// thread then runs the timer on real time each time it wakes anyway (at
// each retrace and each input), so an idle editor wakes at the retrace rate
// and no more. Input that may start a tone (a key, a button) ends the rest
// at once, so that the tone meets a running stream; a tone that starts
// otherwise ends it when the editor's thread next runs the timer.
//
// Without a device the clock always rests and the speaker's changes are
// dropped.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio.h"

constexpr int kAudioBufferFrames = 256;

class MachineClock {
public:
    // The device rests after `restAfter` silent samples in a row.
    explicit MachineClock(uint64_t restAfter = kRestAfterSamples);
    ~MachineClock();
    // True with sound; false when no device could be opened (the reason in
    // `error`): the editor's thread then runs the timer alone.
    bool Start(std::string& error);
    void Stop();
    // Frames per buffer of the open device, 0 without sound.
    int BufferFrames() const { return frames_; }

    // The editor's thread, awake: while the device rests, or without one,
    // runs the timer up to now. A tone that starts wakes the device.
    void RunWhileResting();
    // Input came that may start a tone: the device stops resting now.
    void Wake();
    // Whether the device rests (always, without one).
    bool Resting();
    // The level of the sound, 0 (silent) to 100 (full), from the next
    // buffer on; any thread.
    void SetVolume(int percent) { volume_.store(percent); }

    // Called on the audio thread with every buffer, after it is rendered:
    // the samples and the number of samples made before them (measurements).
    std::function<void(const int16_t* samples, int count, uint64_t first)> onBuffer;

    // Half a second of silence, and the device rests.
    static constexpr uint64_t kRestAfterSamples = kAudioRate / 2;

private:
    using Clock = std::chrono::steady_clock;
    static void Callback(void* self, Uint8* stream, int len);
    void Render(int16_t* out, int count);
    void StartResting();

    std::unique_ptr<SpeakerRenderer> renderer_;
    SDL_AudioDeviceID device_ = 0;
    int frames_ = 0;
    std::atomic<int> volume_{100};

    // Who runs the timer changes under the lock: the callback while
    // streaming, the editor's thread while resting. Neither thread holds it
    // while it waits for the interrupt lock of the other.
    std::mutex lock_;
    std::condition_variable wake_;
    bool resting_ = true;
    bool resumed_ = false;   // the rest ended; the renderer skips the silence
    bool stopping_ = false;
    Clock::time_point restSince_;
    uint64_t restTick_ = 0;  // the machine's time when the rest began
    std::vector<Speaker::Change> waiting_;  // taken while resting, from the first that sounds
    std::atomic<uint32_t> inputs_{0};       // Wake() calls

    const uint64_t restAfter_;
    // The audio thread's own.
    uint64_t quiet_ = 0;        // silent samples rendered in a row
    uint32_t inputsSeen_ = 0;
};
