// The speaker renderer. Time is kept in integer units that divide both a timer
// tick and a sample period exactly, so every edge of the square wave lands on
// its true position. Each edge is added as a band-limited step (the integral
// of a Kaiser-windowed sinc cut off below half the sample rate); a tone whose
// fundamental lies above half the sample rate has nothing left in the band and
// stays silent. A one-pole high-pass takes the square's low end down as a
// small speaker does; the gate fades the result in and out over 2 ms, so
// opening and closing it never clicks. The output lags the speaker by half
// the step's length.
#include "audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>

#include "machine.h"

namespace {

constexpr int kHalf = 24;                   // half the step's length, in samples
constexpr int kTaps = 2 * kHalf;
constexpr int kPhases = 64;                 // table rows per sample, interpolated between
constexpr double kCutoff = 20000.0 / kAudioRate;  // of the step's low-pass, cycles per sample
constexpr double kKaiserBeta = 7.0;
constexpr int kRampSamples = 96;            // 2 ms gate ramps
constexpr float kAmplitude = 10000.0f;      // the square's level; room left for the high-pass overshoot
const float kHighPass = float(std::exp(-2.0 * M_PI * 30.0 / kAudioRate));  // one pole at 30 Hz

// The modified Bessel function I0, by its power series.
double BesselI0(double x) {
    double sum = 1, term = 1, q = x * x / 4;
    for (int k = 1; k < 40 && term > 1e-17 * sum; ++k) {
        term *= q / (double(k) * k);
        sum += term;
    }
    return sum;
}

// Step[p][j] = H(j - kHalf + p / kPhases), where H is the band-limited
// unit step centred at 0, rising from 0 at -kHalf to 1 at +kHalf.
struct StepTable {
    float row[kPhases + 1][kTaps];
    StepTable() {
        constexpr int fine = 8;  // integration points per table step
        const int n = kTaps * kPhases * fine;
        const double h = 1.0 / (kPhases * fine);
        std::vector<double> k(n + 1), cum(n + 1);
        const double i0 = BesselI0(kKaiserBeta);
        for (int i = 0; i <= n; ++i) {
            double u = -kHalf + i * h;
            double x = 2.0 * kCutoff * u;
            double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
            double r = u / kHalf;
            double w = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0;
            k[i] = 2.0 * kCutoff * sinc * w;
        }
        cum[0] = 0;
        for (int i = 1; i <= n; ++i) cum[i] = cum[i - 1] + 0.5 * h * (k[i - 1] + k[i]);
        for (int p = 0; p <= kPhases; ++p)
            for (int j = 0; j < kTaps; ++j)
                row[p][j] = float(cum[(j * kPhases + p) * fine] / cum[n]);
    }
};

const StepTable& Steps() {
    static const StepTable table;
    return table;
}

}  // namespace

std::vector<Speaker::Change> TakeSpeakerChanges(Machine& m) {
    std::vector<Speaker::Change> out;
    std::lock_guard<std::mutex> g(m.ioLock);
    out.swap(m.speaker.pending);
    return out;
}

SpeakerRenderer::SpeakerRenderer(uint32_t clockHz) : clockHz_(clockHz) {
    uint64_t g = std::gcd(uint64_t(clockHz), uint64_t(kAudioRate));
    unitsPerTick_ = 2 * kAudioRate / g;  // even, so half periods are whole units
    unitsPerSample_ = 2 * uint64_t(clockHz) / g;
    samplesPerUnit_ = 1.0 / double(unitsPerSample_);
    phasesPerUnit_ = double(kPhases) / double(unitsPerSample_);
    Steps();
}

void SpeakerRenderer::add(const Speaker::Change& c) { changes_.push_back(c); }

void SpeakerRenderer::add(const std::vector<Speaker::Change>& changes) {
    changes_.insert(changes_.end(), changes.begin(), changes.end());
}

uint64_t SpeakerRenderer::samples_at(uint64_t tick) const {
    return tick * unitsPerTick_ / unitsPerSample_ + 1;
}

uint64_t SpeakerRenderer::time_for(uint64_t total) const {
    if (total == 0) return 0;
    return ((total - 1) * unitsPerSample_ + unitsPerTick_ - 1) / unitsPerTick_;
}

void SpeakerRenderer::render_until(uint64_t tick, std::vector<int16_t>& out) {
    uint64_t total = samples_at(tick);
    if (total <= pos_) return;
    size_t n = size_t(total - pos_);
    size_t at = out.size();
    out.resize(at + n);
    render(out.data() + at, n);
}

void SpeakerRenderer::set_volume(int percent) {
    float target = float(std::clamp(percent, 0, 100)) / 100.0f;
    if (target == gainTarget_) return;
    gainTarget_ = target;
    if (ramp_ == 0) gain_ = target;  // nothing sounds: at once
    gainStep_ = (gainTarget_ - gain_) / float(kRampSamples);
}

bool SpeakerRenderer::quiet() const {
    return !gateOpen_ && ramp_ == 0 && !active_ && changes_.empty() && gate_.empty();
}

void SpeakerRenderer::skip_to(uint64_t total) {
    if (total <= pos_ || !quiet()) return;
    std::memset(acc_, 0, sizeof acc_);
    std::memset(lvl_, 0, sizeof lvl_);
    pos_ = accStart_ = total;
    base_ = hpIn_ = hpOut_ = 0;
    level_ = 0;
    gain_ = gainTarget_;
}

void SpeakerRenderer::render(int16_t* out, size_t count) {
    while (count) {
        if (pos_ - accStart_ >= kBlock) {
            std::memmove(acc_, acc_ + kBlock, sizeof(float) * kTail);
            std::memset(acc_ + kTail, 0, sizeof(float) * kBlock);
            std::memmove(lvl_, lvl_ + kBlock, sizeof(float) * kTail);
            std::memset(lvl_ + kTail, 0, sizeof(float) * kBlock);
            accStart_ += kBlock;
        }
        uint64_t end = std::min(pos_ + count, accStart_ + kBlock);
        process_events_before(end);
        while (!gate_.empty() && gate_.front().sample <= pos_) {
            gainUp_ = gate_.front().open;
            gate_.pop_front();
        }
        if (!gate_.empty()) end = std::min(end, gate_.front().sample);
        size_t n = size_t(end - pos_);
        emit(out, n);
        out += n;
        count -= n;
    }
}

// Events, at equal times in this order: a speaker change, an edge, the end
// of the edges after the gate shut.
uint64_t SpeakerRenderer::next_event_time() const {
    uint64_t t = UINT64_MAX;
    if (!changes_.empty()) t = changes_.front().time * unitsPerTick_;
    if (active_ && level_ != 0) t = std::min(t, nextEdge_);
    if (deactivating_) t = std::min(t, deactivateAt_);
    return t;
}

void SpeakerRenderer::process_events_before(uint64_t sample) {
    const uint64_t limit = sample * unitsPerSample_;
    for (;;) {
        uint64_t t = next_event_time();
        if (t >= limit) return;
        if (!changes_.empty() && changes_.front().time * unitsPerTick_ == t) {
            // Of the changes at one instant only the last is heard.
            if (changes_.size() < 2 || changes_[1].time != changes_.front().time)
                apply_change(changes_.front());
            changes_.pop_front();
        } else if (active_ && level_ != 0 && nextEdge_ == t) {
            step(t, float(-2 * level_));
            level_ = -level_;
            nextEdge_ += half_;
        } else {
            if (level_ != 0) step(t, float(-level_));
            level_ = 0;
            active_ = false;
            deactivating_ = false;
        }
    }
}

void SpeakerRenderer::apply_change(const Speaker::Change& c) {
    const uint64_t t = c.time * unitsPerTick_;
    const uint64_t gateSample = t / unitsPerSample_ + 1 + kHalf;
    if (!c.on) {
        if (!gateOpen_) return;
        gateOpen_ = false;
        gate_.push_back({gateSample, false});
        // Edges go on until the ramp down has ended and their steps have settled.
        deactivating_ = true;
        deactivateAt_ = t + uint64_t(kHalf + kRampSamples + 2) * unitsPerSample_;
        return;
    }
    if (!gateOpen_) {
        gateOpen_ = true;
        gate_.push_back({gateSample, true});
    }
    deactivating_ = false;
    active_ = true;
    half_ = uint64_t(c.divisor) * unitsPerTick_ / 2;
    bool audible = uint64_t(clockHz_) * 2 < uint64_t(c.divisor) * kAudioRate;
    if (!audible) {
        if (level_ != 0) step(t, float(-level_));
        level_ = 0;
    } else if (level_ == 0) {
        step(t, 1.0f);
        level_ = 1;
        nextEdge_ = t + half_;
    }
    // A sounding tone finishes its half cycle; the new period follows it, as
    // the counter reloads at the end of a half cycle in its square-wave mode.
}

// The first sample after time t: t / unitsPerSample_ + 1, without a division.
uint64_t SpeakerRenderer::sample_after(uint64_t t) const {
    uint64_t n = uint64_t(double(t) * samplesPerUnit_);
    while (n * unitsPerSample_ > t) --n;
    while ((n + 1) * unitsPerSample_ <= t) ++n;
    return n + 1;
}

void SpeakerRenderer::step(uint64_t t, float delta) {
    uint64_t first = sample_after(t);
    if (first < pos_) {  // late: put it just before the next sample
        first = pos_;
        t = (pos_ - 1) * unitsPerSample_;
    }
    double q = double(first * unitsPerSample_ - t) * phasesPerUnit_;
    int p = int(q);
    float w = float(q - p);
    if (p >= kPhases) { p = kPhases - 1; w = 1.0f; }
    const float* r0 = Steps().row[p];
    const float* r1 = Steps().row[p + 1];
    float k[kTaps];
    for (int j = 0; j < kTaps; ++j) k[j] = delta * (r0[j] + w * (r1[j] - r0[j]));
    float* acc = acc_ + (first - accStart_);
    for (int j = 0; j < kTaps; ++j) acc[j] += k[j];
    lvl_[first - accStart_ + kTaps] += delta;  // fully risen from here on
}

void SpeakerRenderer::emit(int16_t* out, size_t count) {
    const int rampDir = gainUp_ ? 1 : -1;
    const float* acc = acc_ + (pos_ - accStart_);
    const float* lvl = lvl_ + (pos_ - accStart_);
    float base = base_, hpIn = hpIn_, hpOut = hpOut_, gain = gain_;
    int ramp = ramp_;
    for (size_t i = 0; i < count; ++i) {
        base += lvl[i];
        float x = base + acc[i];
        hpOut = kHighPass * (hpOut + x - hpIn);
        hpIn = x;
        ramp = std::clamp(ramp + rampDir, 0, kRampSamples);
        if (gain != gainTarget_) {
            gain += gainStep_;
            if ((gainStep_ > 0) == (gain > gainTarget_)) gain = gainTarget_;
        }
        float v = float(ramp) * (kAmplitude / kRampSamples) * hpOut * gain;
        int s = int(v + 32768.5f) - 32768;  // rounded to nearest
        out[i] = int16_t(std::clamp(s, -32767, 32767));
    }
    if (std::fabs(hpOut) < 1e-20f) hpOut = 0;  // no denormals in the silence
    base_ = base;
    gain_ = gain;
    ramp_ = ramp;
    hpIn_ = hpIn;
    hpOut_ = hpOut;
    pos_ += count;
}
