// The speaker as heard: spectra of rendered tones, silence above the band,
// the gate ramps, and rendering that does not depend on how it is chunked.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/scratch.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "kit_host.h"
#include "sound_capture.h"
#include "tests/unit/player_fixture.h"

namespace {

using AudioTest = PlayerTest;

// In-place radix-2 FFT; the size is a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Magnitudes of the Blackman-Harris-windowed spectrum, bins 0..n/2.
std::vector<double> Spectrum(const int16_t* s, size_t n) {
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) {
        double x = 2 * M_PI * double(i) / double(n);
        double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[i] = w * s[i];
    }
    Fft(a);
    std::vector<double> mag(n / 2 + 1);
    for (size_t i = 0; i < mag.size(); ++i) mag[i] = std::abs(a[i]);
    return mag;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::string bytes = scratch::ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// Plays an effect on the running machine and captures it as the headless
// host does, updating at every retrace; returns the WAV file's samples.
std::vector<int16_t> PlayToWav(const std::vector<uint16_t>& effect, double seconds) {
    // ctest runs each test in its own process at the same time: one file each.
    std::string path = testing::TempDir() + "/audio_test_" + std::to_string(getpid()) + ".wav";
    SoundCapture capture(gMachine);
    EXPECT_TRUE(capture.open_wav(path));
    PlayEffect(effect.data());
    const uint64_t end = uint64_t(seconds * gMachine.clock_hz());
    for (uint64_t t = RetracePeriodTicks(); t < end; t += RetracePeriodTicks()) {
        gMachine.advance_to(t);
        capture.update(t);
    }
    gMachine.advance_to(end);
    EXPECT_TRUE(capture.finish(end));
    std::vector<uint8_t> b = ReadFile(path);
    std::remove(path.c_str());
    EXPECT_GE(b.size(), 44u);
    if (b.size() < 44) return {};
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le(b, 20, 2), 1u);       // PCM
    EXPECT_EQ(Le(b, 22, 2), 1u);       // mono
    EXPECT_EQ(Le(b, 24, 4), 48000u);
    EXPECT_EQ(Le(b, 34, 2), 16u);
    EXPECT_EQ(Le(b, 40, 4), b.size() - 44);
    std::vector<int16_t> s((b.size() - 44) / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(Le(b, 44 + 2 * i, 2));
    EXPECT_EQ(s.size(), size_t(end * 48000 / gMachine.clock_hz() + 1));
    return s;
}

int PeakAbs(const int16_t* s, size_t n) {
    int peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

// A steady tone: the spectrum peaks at the value, and everything that is
// not one of the square wave's own odd harmonics below 24 kHz (an alias)
// lies at least 40 dB below the peak.
TEST_F(AudioTest, ToneIsCleanWithoutAliases) {
    struct Case { bool clock8; uint16_t value; };
    for (Case c : {Case{false, 2000}, Case{true, 2000}, Case{false, 7000}, Case{true, 11000}}) {
        SCOPED_TRACE(c.value);
        bgm_term();
        Start(c.clock8);
        std::vector<int16_t> s = PlayToWav(Repeat(c.value, 255), 1.3);
        const size_t n = 32768, from = 9600;  // 0.68 s from 0.2 s on
        ASSERT_GE(s.size(), from + n);
        std::vector<double> mag = Spectrum(s.data() + from, n);
        const double bin = 48000.0 / n;
        size_t peak = size_t(std::max_element(mag.begin(), mag.end()) - mag.begin());
        EXPECT_NEAR(peak * bin, c.value, c.value * 0.01);
        const double f0 = double(gMachine.clock_hz()) / (gMachine.clock_hz() / c.value);
        double worst = 0, worstAt = 0;
        for (size_t k = 1; k < mag.size(); ++k) {
            double f = k * bin, m = std::round(f / f0);
            if (int(m) % 2 == 1 && std::fabs(f - m * f0) < 10) continue;  // a harmonic
            if (mag[k] > worst) { worst = mag[k]; worstAt = f; }
        }
        EXPECT_LE(20 * std::log10(worst / mag[peak]), -40.0) << "at " << worstAt << " Hz";
        EXPECT_GE(PeakAbs(s.data() + from, n), 8000);  // clearly audible
    }
}

// Tones whose fundamental lies above what 48 kHz can carry are near silence.
TEST_F(AudioTest, ToneAboveTheBandIsSilent) {
    for (uint16_t value : {24500, 30000, 65535}) {
        SCOPED_TRACE(value);
        bgm_term();
        Start();
        std::vector<int16_t> s = PlayToWav(Repeat(value, 100), 0.6);
        EXPECT_LE(PeakAbs(s.data(), s.size()), 327);  // -40 dB of full scale
    }
}

// The lowest tones, where the high-pass overshoots most, stay inside the range.
TEST_F(AudioTest, LowestToneDoesNotClip) {
    for (bool clock8 : {false, true}) {
        bgm_term();
        Start(clock8);
        std::vector<int16_t> s = PlayToWav(Repeat(1, 100), 0.6);
        int peak = PeakAbs(s.data(), s.size());
        EXPECT_GE(peak, 8000);
        EXPECT_LE(peak, 30000);
    }
}

// The renderer fed directly with speaker changes, up to machine time `end`.
std::vector<int16_t> Render(uint32_t clock, const std::vector<Speaker::Change>& changes, uint64_t end) {
    SpeakerRenderer r(clock);
    r.add(changes);
    std::vector<int16_t> out;
    r.render_until(end, out);
    return out;
}

// Where the gate opens and closes the sound fades in and out: the samples
// next to the gate changes are small, and after the fade there is silence.
TEST_F(AudioTest, GateChangesDoNotClick) {
    const uint32_t clock = 2457600;
    const uint64_t on = 12345, off = on + clock / 20;  // 50 ms of tone
    const size_t delay = 24, ramp = 96;                // the renderer's lag and fade
    for (uint32_t divisor : {1228u, 8192u, 270u, 65535u}) {
        SCOPED_TRACE(divisor);
        std::vector<int16_t> s = Render(clock, {{on, true, divisor}, {off, false, divisor}}, off + clock / 10);
        size_t open = on * 48000 / clock + 1 + delay, shut = off * 48000 / clock + 1 + delay;
        EXPECT_EQ(PeakAbs(s.data(), open), 0);
        EXPECT_LE(PeakAbs(s.data() + open, 8), 1000);
        EXPECT_LE(PeakAbs(s.data() + shut + ramp - 8, 8), 1000);
        EXPECT_LE(PeakAbs(s.data() + shut + ramp, s.size() - shut - ramp), 1000);
        EXPECT_GE(PeakAbs(s.data() + open, shut - open), 8000);
    }
}

// The speaker's mild high-pass: the long half cycles of the lowest tone sag
// towards zero, while a 2 kHz tone keeps its square shape.
TEST_F(AudioTest, LowTonesSagAsOnASmallSpeaker) {
    struct Case { uint32_t clock, divisor; double lowest, highest; };  // bounds of mean |s| / peak
    const Case cases[] = {
        {2457600, 65535, 0.0, 0.5}, {1996800, 65535, 0.0, 0.5},
        {2457600, 1228, 0.75, 1.0}, {1996800, 998, 0.75, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divisor);
        std::vector<int16_t> s = Render(c.clock, {{0, true, c.divisor}}, c.clock / 2);
        const size_t from = 4800;  // past the gate's fade
        ASSERT_GT(s.size(), from);
        double sum = 0;
        for (size_t i = from; i < s.size(); ++i) sum += std::abs(int(s[i]));
        double ratio = sum / double(s.size() - from) / PeakAbs(s.data() + from, s.size() - from);
        EXPECT_GE(ratio, c.lowest);
        EXPECT_LE(ratio, c.highest);
    }
}

// The same changes give the same samples however the rendering is chunked,
// so both hosts sound alike.
TEST_F(AudioTest, RenderingDoesNotDependOnChunks) {
    for (uint32_t clock : {2457600u, 1996800u}) {
        std::vector<Speaker::Change> changes;
        for (int i = 0; i < 40; ++i)
            changes.push_back({uint64_t(1000 + i * 9871), i % 7 != 6, uint32_t(60 + i * 397)});
        const uint64_t end = 1000 + 41 * 9871;
        std::vector<int16_t> whole = Render(clock, changes, end);
        for (size_t chunk : {1, 7, 480, 4096}) {
            SCOPED_TRACE(chunk);
            SpeakerRenderer r(clock);
            std::vector<int16_t> out(whole.size());
            size_t done = 0;
            for (const auto& c : changes) {
                // As the window host does: changes up to the chunk's end, then the chunk.
                while (done + chunk <= out.size() && r.time_for(done + chunk) < c.time) {
                    r.render(out.data() + done, chunk);
                    done += chunk;
                }
                r.add(c);
            }
            r.render(out.data() + done, out.size() - done);
            EXPECT_EQ(out, whole);
        }
    }
}

TEST_F(AudioTest, SampleTimesAreExact) {
    for (uint32_t clock : {2457600u, 1996800u}) {
        SpeakerRenderer r(clock);
        for (uint64_t n : {2ull, 5ull, 6ull, 48000ull, 48001ull, 1234567ull}) {
            uint64_t t = r.time_for(n);
            EXPECT_GE(r.samples_at(t), n);
            EXPECT_LT(r.samples_at(t - 1), n);
        }
        EXPECT_EQ(r.samples_at(clock) - 1, 48000u);  // sample 48000 lies exactly at 1 s
    }
}

// The volume scales every sample before it is rounded: each lies within one
// of the full-level sample times the level, and 0 is silence.
TEST_F(AudioTest, VolumeScalesEverySample) {
    const uint32_t clock = 2457600;
    const std::vector<Speaker::Change> changes = {{1000, true, 2458}, {60000, true, 65535}, {150000, false, 2458}};
    const uint64_t end = 200000;
    std::vector<int16_t> full = Render(clock, changes, end);
    ASSERT_GE(PeakAbs(full.data(), full.size()), 8000);
    for (int percent : {50, 25, 0}) {
        SCOPED_TRACE(percent);
        SpeakerRenderer r(clock);
        r.set_volume(percent);
        r.add(changes);
        std::vector<int16_t> out;
        r.render_until(end, out);
        ASSERT_EQ(out.size(), full.size());
        int worst = 0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, int(std::lround(std::fabs(out[i] - full[i] * percent / 100.0) * 2)));
        EXPECT_LE(worst, 2) << "a sample off by more than one (in half units)";
        if (percent == 0) {
            EXPECT_EQ(PeakAbs(out.data(), out.size()), 0);
        }
    }
}

// A change of volume while a tone sounds glides over 2 ms, with no step.
TEST_F(AudioTest, VolumeChangedWhileSoundingGlides) {
    const uint32_t clock = 2457600;
    SpeakerRenderer r(clock);
    r.add(Speaker::Change{0, true, 2458});
    std::vector<int16_t> before(9600), after(9600);
    r.render(before.data(), before.size());
    r.set_volume(10);
    r.render(after.data(), after.size());
    const int full = PeakAbs(before.data() + 4800, 4800);
    EXPECT_GE(full, 8000);
    EXPECT_LE(PeakAbs(after.data() + 200, after.size() - 200), full / 10 + 1);
    // The first samples after the change still carry most of the level.
    EXPECT_GE(PeakAbs(after.data(), 48), 5000);
}

// A renderer that skips the silence between two tones gives, from the second
// tone on, the samples of one that rendered the silence; it is quiet only
// once the first tone's gate has shut and its fade ended.
TEST_F(AudioTest, SkippingTheSilenceChangesNothingThatSounds) {
    const uint32_t clock = 2457600;
    const std::vector<Speaker::Change> changes = {{500, true, 3000}, {30000, false, 3000}, {2000000, true, 1800},
                                                  {2100000, false, 1800}};
    const uint64_t end = 2200000;
    std::vector<int16_t> whole = Render(clock, changes, end);
    SpeakerRenderer r(clock);
    r.add(changes[0]);
    EXPECT_FALSE(r.quiet());
    r.add(changes[1]);
    std::vector<int16_t> out;
    r.render_until(30000, out);
    EXPECT_FALSE(r.quiet()) << "quiet before the fade";
    r.render_until(60000, out);
    EXPECT_TRUE(r.quiet());
    const uint64_t resume = r.samples_at(1500000);
    r.skip_to(resume);
    EXPECT_EQ(r.position(), resume);
    r.add(changes[2]);
    r.add(changes[3]);
    std::vector<int16_t> rest;
    r.render_until(end, rest);
    ASSERT_EQ(resume + rest.size(), whole.size());
    int worst = 0;
    for (size_t i = 0; i < rest.size(); ++i) worst = std::max(worst, std::abs(rest[i] - whole[resume + i]));
    EXPECT_LE(worst, 1);
    EXPECT_GE(PeakAbs(rest.data(), rest.size()), 8000);
}

}  // namespace
