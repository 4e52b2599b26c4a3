#pragma once
// The speaker as heard: the buzzer gate and counter #1's square wave rendered
// as 48,000 Hz mono 16-bit samples, band-limited, through a mild high-pass as
// a small speaker has, with short ramps where the gate opens and closes, at
// the level the user chose.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "speaker.h"

struct Machine;

constexpr uint32_t kAudioRate = 48000;

// The speaker changes the machine recorded since the last call, oldest first.
std::vector<Speaker::Change> TakeSpeakerChanges(Machine& m);

class SpeakerRenderer {
public:
    explicit SpeakerRenderer(uint32_t clockHz);

    // Changes arrive in time order, none earlier than the time already
    // rendered up to.
    void add(const Speaker::Change& c);
    void add(const std::vector<Speaker::Change>& changes);

    // Samples rendered so far.
    uint64_t position() const { return pos_; }
    // How many samples in all are final once the machine's time is `tick`.
    uint64_t samples_at(uint64_t tick) const;
    // The machine time to run the timer up to before `total` samples in all
    // can be rendered (the pull-style audio callback).
    uint64_t time_for(uint64_t total) const;

    // The level of what is rendered from now on, 0 (silent) to 100 (full
    // level): each sample is scaled by percent / 100 before it is rounded.
    // Changed while sounding, the level glides to the new one over 2 ms.
    void set_volume(int percent);

    // Whether nothing sounds and nothing will without a new change: the
    // gate is shut, its fade over and the last edges settled.
    bool quiet() const;
    // Moves a quiet renderer on to sample `total` without rendering the
    // silence between (the window's device rests while it is silent).
    void skip_to(uint64_t total);

    // The next `count` samples.
    void render(int16_t* out, size_t count);
    // Every sample that is final at machine time `tick`, appended to `out`.
    void render_until(uint64_t tick, std::vector<int16_t>& out);

private:
    struct GateTarget {
        uint64_t sample;  // first output sample that ramps towards `open`
        bool open;
    };
    void process_events_before(uint64_t sample);
    uint64_t next_event_time() const;
    void apply_change(const Speaker::Change& c);
    uint64_t sample_after(uint64_t t) const;
    void step(uint64_t t, float delta);
    void emit(int16_t* out, size_t count);

    uint32_t clockHz_;
    uint64_t unitsPerTick_, unitsPerSample_;  // exact positions: integer units
    double samplesPerUnit_, phasesPerUnit_;
    std::deque<Speaker::Change> changes_;
    std::deque<GateTarget> gate_;

    // The square wave, in units.
    bool gateOpen_ = false;
    bool active_ = false;        // edges are being made
    bool deactivating_ = false;  // gate shut: edges stop at deactivateAt_
    uint64_t deactivateAt_ = 0;
    uint64_t half_ = 0;          // half period of the tone in units
    uint64_t nextEdge_ = 0;
    int level_ = 0;              // the square's value: +1, -1, or 0 (silent or above the band)

    // The band-limited steps, for samples accStart_ onwards, shifted down a
    // block at a time: acc_ holds the rising parts, lvl_ the changes of the
    // level each step has fully reached, summed into base_ as samples go out.
    static constexpr int kBlock = 512, kTail = 64;
    float acc_[kBlock + kTail] = {};
    float lvl_[kBlock + kTail] = {};
    uint64_t accStart_ = 0;
    float base_ = 0;
    uint64_t pos_ = 0;

    int ramp_ = 0;  // the gate's fade, 0 (shut) to its length in samples (open)
    float gain_ = 1.0f, gainTarget_ = 1.0f, gainStep_ = 0.0f;  // the volume
    bool gainUp_ = false;
    float hpIn_ = 0, hpOut_ = 0;
};
