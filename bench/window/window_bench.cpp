// Measurements of the window host, on its own code with the editor's player:
//  - a key event reaching the host to the first audio sample of the tone the
//    key starts (the audio device's callback is the machine's clock), on a
//    running stream and on one that rested after a long silence;
//  - drawing into graphics memory to the frame shown in the window;
//  - what one shown frame costs (all of it, and a pointer's move), and what
//    an idle retrace costs (with and without a write to graphics memory
//    since the last);
//  - what the idle window's wake-ups alone cost on this machine.
// Runs with whatever display and audio device SDL finds; without an audio
// device it uses SDL's dummy device, which paces its callback as a device
// would. scripts/measure-window runs it under Xvfb.
#include <SDL.h>
#include <pthread.h>
#include <time.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "clock.h"
#include "kit_host.h"
#include "kit.h"
#include "machine.h"
#include "screen.h"
#include "sound/bgm.h"
#include "window.h"
#include "window_host.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration;

constexpr int kLoud = 1000;  // a sample this far from silence carries the tone

int64_t Ns(Clock::time_point t) { return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count(); }

// The machine, the kit, the player, a window and the audio device, once.
struct Rig {
    // Written by the audio thread: when the first loud sample of a buffer
    // that began after `armedAt` will sound, counted from its callback.
    std::atomic<int64_t> armedAt{INT64_MAX}, toneAt{0};
    std::atomic<int> buffers{0};  // rendered so far
    Window window;
    std::unique_ptr<WindowHost> host;
    std::unique_ptr<MachineClock> clock;
    std::string audio;

    Rig() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
        gMachine.reset();
        PoolReset(kDefaultPoolBytes);
        std::string error;
        if (!window.Open(1, error)) std::abort();
        host = std::make_unique<WindowHost>(window, nullptr);
        SetKitHost(host.get());
        GraphicsStart();
        VsyncStart();
        if (bgm_init(1024) != 0) std::abort();
        StartAudio();
        host->UseClock(clock.get());
        // The first frame is shown and the device has settled: a sound
        // server may take a second to ask for more than the first buffer.
        for (int i = 0; i < 20 || (buffers.load() < 40 && i < 300); ++i) WaitVsync();
    }
    ~Rig() {
        clock.reset();
        SetKitHost(nullptr);
    }
    void StartAudio() {
        for (int attempt = 0; attempt < 2; ++attempt) {
            clock = std::make_unique<MachineClock>();
            clock->onBuffer = [this](const int16_t* s, int n, uint64_t) { Listen(s, n); };
            std::string error;
            if (clock->Start(error)) {
                audio = SDL_GetCurrentAudioDriver();
                return;
            }
            clock.reset();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        std::abort();
    }
    void Listen(const int16_t* s, int n) {
        buffers.fetch_add(1);
        int64_t start = Ns(Clock::now());
        if (start < armedAt.load() || toneAt.load()) return;
        for (int i = 0; i < n; ++i)
            if (std::abs(s[i]) >= kLoud) {
                toneAt = start + int64_t(i) * 1000000000 / int64_t(kAudioRate);
                return;
            }
    }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

void Report(benchmark::State& state, std::vector<double>& ms, const std::string& label) {
    std::sort(ms.begin(), ms.end());
    state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.back();
    state.SetLabel(label);
}

// A RETURN key event enters the host's event queue; the editor's stand-in
// polls as the main loop does, reads the key and starts a 1000 Hz effect;
// the timer's handler on the audio thread sounds it at the player's next
// step. Timed: the key event to the first sample of the tone, as placed in
// the buffer that the device plays next. The key comes 60-80 ms after the
// last tone ended (the stream runs), or, with the argument 1, once the
// device has rested (the stream waits) and 0-20 ms more.
void BM_KeyToFirstToneSample(benchmark::State& state) {
    Rig& rig = TheRig();
    static const uint16_t effect[] = {1000, 1000, 1000, 0};
    const bool rested = state.range(0) != 0;
    std::mt19937 random(2);
    std::vector<double> ms;
    int wasResting = 0;
    for (auto _ : state) {
        // The last tone has ended; the key comes at a random moment of the
        // audio buffers and of the player's ticks.
        if (rested)
            for (auto give = Clock::now() + std::chrono::seconds(3); !rig.clock->Resting() && Clock::now() < give;)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::microseconds((rested ? 0 : 60000) + random() % 20000));
        wasResting += rig.clock->Resting();
        rig.toneAt = 0;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        auto t0 = Clock::now();
        rig.armedAt = Ns(t0);
        SDL_PushEvent(&e);
        while (!KeyAvailable()) {}
        if (ReadKey() != 0x0D) state.SkipWithError("the key did not arrive");
        PlayEffect(effect);
        while (!rig.toneAt.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        double latency = double(rig.toneAt.load() - Ns(t0)) / 1e9;
        rig.armedAt = INT64_MAX;
        state.SetIterationTime(latency);
        ms.push_back(latency * 1000);
    }
    state.counters["resting_at_key"] = double(wasResting) / double(ms.size());
    Report(state, ms, rig.audio + ", " + std::to_string(rig.clock->BufferFrames()) + "-frame buffers");
}
BENCHMARK(BM_KeyToFirstToneSample)->Arg(0)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyToFirstToneSample)->Arg(1)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Something is drawn at a random moment between two retraces; timed: the
// drawing to the end of the present that shows it. Also counted: whether it
// was the first retrace after the drawing that showed it, and how late after
// its due time that retrace's frame was up.
void BM_DrawToShownFrame(benchmark::State& state) {
    Rig& rig = TheRig();
    std::mt19937 random(1);
    Clock::time_point shown;
    uint64_t shownFrame = 0;
    rig.host->onRetrace = [&] {
        shown = Clock::now();
        shownFrame = rig.host->frames();
    };
    std::vector<double> ms, late;
    int next = 0;
    const auto period = duration<double>(double(RetracePeriodTicks()) / gMachine.clock_hz());
    for (auto _ : state) {
        WaitVsync();
        std::this_thread::sleep_for(duration<double>(period.count() * std::uniform_real_distribution<>(0, 0.95)(random)));
        uint8_t* plane = gMachine.gvram.drawn(0);
        for (int i = 0; i < 80 * 16; ++i) plane[i] ^= 0xFF;
        auto drawn = Clock::now();
        uint64_t drawnFrame = rig.host->frames();
        WaitVsync();
        next += shownFrame == drawnFrame + 1;
        double latency = duration<double>(shown - drawn).count();
        state.SetIterationTime(latency);
        ms.push_back(latency * 1000);
        late.push_back(double(rig.host->lastLateness().count()) / 1e6);
    }
    rig.host->onRetrace = nullptr;
    std::sort(late.begin(), late.end());
    state.counters["late_mean_ms"] = std::accumulate(late.begin(), late.end(), 0.0) / double(late.size());
    state.counters["late_max_ms"] = late.back();
    state.counters["at_next_retrace"] = double(next) / double(ms.size());
    Report(state, ms, "retrace period " + std::to_string(period.count() * 1000).substr(0, 5) + " ms");
}
BENCHMARK(BM_DrawToShownFrame)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// One wholly changed frame: composing the screen and presenting it in the
// window, every row.
void BM_ComposeAndPresent(benchmark::State& state) {
    Rig& rig = TheRig();
    std::vector<uint8_t> rgb(size_t(kScreenW) * kScreenH * 3);
    int n = 0;
    for (auto _ : state) {
        uint8_t* plane = gMachine.gvram.drawn(0);
        for (int i = 0; i < GraphicsMemory::kPlaneSize; ++i) plane[i] = uint8_t(n + i);
        ++n;
        ComposeScreen(gMachine, rgb.data());
        rig.window.Present(rgb.data());
    }
    state.SetLabel(std::string("video driver ") + SDL_GetCurrentVideoDriver());
}
BENCHMARK(BM_ComposeAndPresent)->Unit(benchmark::kMicrosecond);

// What a retrace after a pointer's move costs: a 16 x 16 block moved by a
// few pixels, found by the watch, its rows composed and the changed spans
// presented, as the host does.
void BM_PointerMoveFrame(benchmark::State& state) {
    Rig& rig = TheRig();
    std::vector<uint8_t> rgb(size_t(kScreenW) * kScreenH * 3);
    ComposeScreen(gMachine, rgb.data());
    rig.window.Present(rgb.data());
    ScreenWatch watch;
    uint8_t rows[kScreenH];
    watch.Changed(rows);
    int step = 0;
    auto block = [](int x, int y) {
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 3; ++b) gMachine.gvram.drawn(0)[(y + r) * 80 + x / 8 + b] ^= 0xFF;
    };
    for (auto _ : state) {
        int x = 100 + step % 400, y = 100 + (step / 3) % 200;
        block(x, y);
        if (watch.Changed(rows)) ComposeChangedRows(gMachine, rows, rgb.data());
        rig.window.Present(rgb.data(), rows);
        block(x, y);
        step += 3;
    }
}
BENCHMARK(BM_PointerMoveFrame)->Unit(benchmark::kMicrosecond);

// The composing alone (the shared screen code).
void BM_Compose(benchmark::State& state) {
    TheRig();
    std::vector<uint8_t> rgb(size_t(kScreenW) * kScreenH * 3);
    for (auto _ : state) ComposeScreen(gMachine, rgb.data());
}
BENCHMARK(BM_Compose)->Unit(benchmark::kMicrosecond);

// What an idle retrace costs: finding that the screen did not change.
void BM_UnchangedScreenCheck(benchmark::State& state) {
    TheRig();
    ScreenWatch watch;
    watch.Changed();
    for (auto _ : state) benchmark::DoNotOptimize(watch.Changed());
}
BENCHMARK(BM_UnchangedScreenCheck)->Unit(benchmark::kMicrosecond);

// The same after a write to graphics memory that changed nothing shown: the
// whole of it is compared.
void BM_ScreenCheckAfterAWrite(benchmark::State& state) {
    TheRig();
    ScreenWatch watch;
    watch.Changed();
    for (auto _ : state) {
        gMachine.gvram.drawn(0)[0] = gMachine.gvram.drawn(0)[0];
        benchmark::DoNotOptimize(watch.Changed());
    }
}
BENCHMARK(BM_ScreenCheckAfterAWrite)->Unit(benchmark::kMicrosecond);

// What an idle window cannot go below here: a thread that only wakes as the
// idle window's one does, every retrace, and does nothing. Counted: its CPU
// over 10 s, in percent of one core (the wake-ups' cost on this machine).
void BM_IdleWakeFloor(benchmark::State& state) {
    using namespace std::chrono;
    auto cpu = [](std::thread& t) {
        clockid_t id;
        timespec ts{};
        if (pthread_getcpuclockid(t.native_handle(), &id) == 0) clock_gettime(id, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    };
    TheRig();
    const auto period = duration<double>(double(RetracePeriodTicks()) / gMachine.clock_hz());
    double percent = 0;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::thread retrace([&] {
            while (!stop) std::this_thread::sleep_for(period);
        });
        std::this_thread::sleep_for(milliseconds(200));
        double c0 = cpu(retrace);
        auto t0 = steady_clock::now();
        std::this_thread::sleep_for(seconds(10));
        double c1 = cpu(retrace);
        percent = 100 * (c1 - c0) / duration<double>(steady_clock::now() - t0).count();
        stop = true;
        retrace.join();
    }
    state.counters["percent_of_core"] = percent;
}
BENCHMARK(BM_IdleWakeFloor)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
