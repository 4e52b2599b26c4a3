// The audio callback, and the timer on the editor's thread while it rests.
#include "clock.h"

#include <cstring>

#include "machine.h"

MachineClock::MachineClock(uint64_t restAfter)
    : renderer_(std::make_unique<SpeakerRenderer>(gMachine.clock_hz())), restAfter_(restAfter) {
    restSince_ = Clock::now();
    restTick_ = gMachine.now.load();
}

MachineClock::~MachineClock() { Stop(); }

void MachineClock::Callback(void* self, Uint8* stream, int len) {
    auto* c = static_cast<MachineClock*>(self);
    c->Render(reinterpret_cast<int16_t*>(stream), len / int(sizeof(int16_t)));
}

void MachineClock::Render(int16_t* out, int count) {
    SpeakerRenderer& r = *renderer_;
    {
        std::unique_lock<std::mutex> g(lock_);
        wake_.wait(g, [this] { return !resting_ || stopping_; });
        if (stopping_) {
            std::memset(out, 0, sizeof(int16_t) * size_t(count));
            return;
        }
        if (resumed_) {
            // The silence of the rest is not rendered: the sound goes on from
            // the first change taken while resting, or from now.
            resumed_ = false;
            uint64_t from = gMachine.now.load();
            if (!waiting_.empty()) from = std::min(from, waiting_.front().time);
            r.skip_to(r.samples_at(from));
            r.add(waiting_);
            waiting_.clear();
            quiet_ = 0;
        }
    }
    uint64_t first = r.position();
    gMachine.advance_to(r.time_for(first + uint64_t(count)));
    r.add(TakeSpeakerChanges(gMachine));
    r.set_volume(volume_.load());
    r.render(out, size_t(count));
    if (onBuffer) onBuffer(out, count, first);

    // Silence long enough, with no input meanwhile, and the device rests.
    uint32_t inputs = inputs_.load();
    quiet_ = r.quiet() && inputs == inputsSeen_ ? quiet_ + uint64_t(count) : 0;
    inputsSeen_ = inputs;
    if (quiet_ < restAfter_) return;
    std::lock_guard<std::mutex> g(lock_);
    // An input that came since is seen by the next buffer.
    if (inputs_.load() == inputsSeen_) StartResting();
}

// Under the lock.
void MachineClock::StartResting() {
    resting_ = true;
    restSince_ = Clock::now();
    restTick_ = gMachine.now.load();
    quiet_ = 0;
}

bool MachineClock::Start(std::string& error) {
    // Asking for the default device when there is none makes some drivers
    // print their own complaints; a count of 0 says it beforehand.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (SDL_GetNumAudioDevices(0) == 0) {
        error = "no audio device";
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = int(kAudioRate);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kAudioBufferFrames;
    want.callback = Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the device needs.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        error = SDL_GetError();
        return false;
    }
    {
        // The device streams from the start, and rests once it has been
        // silent long enough.
        std::lock_guard<std::mutex> g(lock_);
        device_ = device;
        frames_ = have.samples;
        resting_ = false;
        resumed_ = true;
        stopping_ = false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void MachineClock::Stop() {
    SDL_AudioDeviceID device;
    {
        std::lock_guard<std::mutex> g(lock_);
        device = device_;
        stopping_ = true;
    }
    wake_.notify_all();
    if (device) SDL_CloseAudioDevice(device);
    std::lock_guard<std::mutex> g(lock_);
    if (!resting_) StartResting();
    device_ = 0;
    frames_ = 0;
}

void MachineClock::RunWhileResting() {
    std::unique_lock<std::mutex> g(lock_);
    if (!resting_) return;
    using namespace std::chrono;
    uint64_t us = uint64_t(duration_cast<microseconds>(Clock::now() - restSince_).count());
    // Whole seconds apart: the product would overflow after 87 days of rest
    // (or of a run without a device, which always rests).
    const uint64_t hz = gMachine.clock_hz();
    uint64_t t = restTick_ + us / 1000000u * hz + us % 1000000u * hz / 1000000u;
    if (t > gMachine.now.load()) gMachine.advance_to(t);
    std::vector<Speaker::Change> changes = TakeSpeakerChanges(gMachine);
    if (!device_ || stopping_) return;
    for (const Speaker::Change& c : changes)
        if (c.on || !waiting_.empty()) waiting_.push_back(c);
    if (waiting_.empty()) return;
    resting_ = false;
    resumed_ = true;
    g.unlock();
    wake_.notify_all();
}

void MachineClock::Wake() {
    inputs_.fetch_add(1);
    std::unique_lock<std::mutex> g(lock_);
    if (!resting_ || !device_ || stopping_) return;
    // The timer catches up first, so that the callback starts from now.
    g.unlock();
    RunWhileResting();
    g.lock();
    if (!resting_) return;
    resting_ = false;
    resumed_ = true;
    g.unlock();
    wake_.notify_all();
}

bool MachineClock::Resting() {
    std::lock_guard<std::mutex> g(lock_);
    return resting_;
}
