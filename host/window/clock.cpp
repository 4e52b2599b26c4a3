// The audio callback and the timer thread that stands in for it.
#include "clock.h"

#include <chrono>
#include <cstdio>

#include "machine.h"

MachineClock::MachineClock() : renderer_(std::make_unique<SpeakerRenderer>(gMachine.clock_hz())) {}

MachineClock::~MachineClock() { Stop(); }

void MachineClock::Callback(void* self, Uint8* stream, int len) {
    auto* c = static_cast<MachineClock*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    int count = len / int(sizeof(int16_t));
    SpeakerRenderer& r = *c->renderer_;
    uint64_t first = r.position();
    gMachine.advance_to(r.time_for(first + uint64_t(count)));
    r.add(TakeSpeakerChanges(gMachine));
    r.render(out, size_t(count));
    if (c->onBuffer) c->onBuffer(out, count, first);
}

bool MachineClock::Start(std::string& error) {
    // Asking for the default device when there is none makes some drivers
    // print their own complaints; a count of 0 says it beforehand.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
    } else if (SDL_GetNumAudioDevices(0) == 0) {
        error = "no audio device";
    } else {
        SDL_AudioSpec want{}, have{};
        want.freq = int(kAudioRate);
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kAudioBufferFrames;
        want.callback = Callback;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the device needs.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_) {
            frames_ = have.samples;
            SDL_PauseAudioDevice(device_, 0);
            return true;
        }
        error = SDL_GetError();
    }
    stop_ = false;
    thread_ = std::thread([this] { TimerThread(); });
    return false;
}

void MachineClock::Stop() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
}

// The timer on real time, in steps of 10 ms: nothing is heard, so the
// handler's exact moments matter less than an idle processor.
void MachineClock::TimerThread() {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    const uint64_t base = gMachine.now.load();
    const auto step = milliseconds(10);
    auto next = start;
    while (!stop_) {
        next += step;
        std::this_thread::sleep_until(next);
        uint64_t us = uint64_t(duration_cast<microseconds>(steady_clock::now() - start).count());
        gMachine.advance_to(base + us * gMachine.clock_hz() / 1000000u);
        TakeSpeakerChanges(gMachine);
    }
}
