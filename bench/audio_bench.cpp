// Rendering the speaker: 10 s of an effect whose tone changes every 4 ms must
// take well under a thousandth of that time. The counter "audio_s_per_s" is
// the seconds of sound made per second of processor time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio.h"
#include "kit_host.h"
#include "kit.h"
#include "machine.h"
#include "sound/bgm.h"

namespace {

constexpr uint32_t kClock = 2457600;
constexpr double kSeconds = 10.0;

// A sweep from 200 Hz to 8 kHz and back, as the player would set it.
uint16_t SweepValue(int i) {
    int k = i % 200;
    return uint16_t(200 * std::pow(40.0, (k < 100 ? k : 199 - k) / 99.0));
}

// The speaker changes of a tone that changes every 4 ms for 10 s.
std::vector<Speaker::Change> ToneEvery4Ms() {
    std::vector<Speaker::Change> changes;
    const uint64_t step = kClock / 250;
    for (int i = 0; i * step < kSeconds * kClock; ++i)
        changes.push_back({i * step, true, kClock / SweepValue(i)});
    changes.push_back({uint64_t(kSeconds * kClock), false, 1229});
    return changes;
}

void ReportRate(benchmark::State& state) {
    state.counters["audio_s_per_s"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderTenSeconds(benchmark::State& state) {
    const std::vector<Speaker::Change> changes = ToneEvery4Ms();
    std::vector<int16_t> out;
    out.reserve(size_t(kSeconds * kAudioRate) + 16);
    for (auto _ : state) {
        SpeakerRenderer r(kClock);
        r.add(changes);
        out.clear();
        r.render_until(uint64_t(kSeconds * kClock), out);
        benchmark::DoNotOptimize(out.data());
    }
    ReportRate(state);
}
BENCHMARK(BM_RenderTenSeconds)->Unit(benchmark::kMillisecond);

// The whole chain as the headless host runs it: the player on the timer
// interrupt, effects of 255 values played one after the other, and the
// sound rendered at every retrace.
void BM_PlayAndRenderTenSeconds(benchmark::State& state) {
    std::vector<uint16_t> effect(256, 0);
    for (int i = 0; i < 255; ++i) effect[i] = SweepValue(i);
    std::vector<int16_t> out;
    for (auto _ : state) {
        gMachine.reset();
        PoolReset(kDefaultPoolBytes);
        bgm_init(1024);
        SpeakerRenderer r(kClock);
        out.clear();
        const uint64_t end = uint64_t(kSeconds * kClock);
        uint64_t nextEffect = 0;
        for (uint64_t t = 0; t < end; t += RetracePeriodTicks()) {
            if (t >= nextEffect) {
                PlayEffect(effect.data());
                nextEffect = t + kClock * 13 / 10;
            }
            gMachine.advance_to(t);
            r.add(TakeSpeakerChanges(gMachine));
            r.render_until(t, out);
        }
        benchmark::DoNotOptimize(out.data());
        bgm_term();
    }
    ReportRate(state);
}
BENCHMARK(BM_PlayAndRenderTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace


