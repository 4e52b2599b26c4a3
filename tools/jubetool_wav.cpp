// jubetool wav BANK N OUT.wav [--clock 10|8]: effect N as the editor sounds
// it. The editor's player (bgm_init, PlayEffect) runs on a fresh machine's
// timer, and the speaker's changes go through the renderer that the hosts
// use. The file starts at the tick that sounds the first value and ends
// when the sound of the beeper going off has faded out.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio.h"
#include "bank/effect_bank.h"
#include "jubetool.h"
#include "kit.h"
#include "machine.h"
#include "sound/bgm.h"
#include "wav.h"

namespace {

// More timer ticks than any effect takes: 255 values of at most 8 ticks.
constexpr int kTickLimit = 256 * 8 + 20;

struct WavWords {
    const char* bank = nullptr;
    const char* number = nullptr;
    const char* out = nullptr;
    bool clock8 = false;
};

bool ParseWords(int argc, char** argv, WavWords& w) {
    std::vector<const char*> plain;
    std::string wrongClock;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        std::string clock;
        if (a == "--clock" && i + 1 < argc) clock = argv[++i];
        else if (a.rfind("--clock=", 0) == 0) clock = a.substr(8);
        else if (a.rfind("--", 0) == 0) return false;
        else {
            plain.push_back(argv[i]);
            continue;
        }
        if (clock != "10" && clock != "8") wrongClock = clock;
        w.clock8 = clock == "8";
    }
    if (!wrongClock.empty()) {
        // Named by the bank it was meant for, when the words name one.
        std::string bank = plain.empty() ? "" : std::string(plain[0]) + ": ";
        std::fprintf(stderr, "jubetool: %s--clock takes 10 or 8, not '%s'\n", bank.c_str(), wrongClock.c_str());
        return false;
    }
    if (plain.size() != 3) return false;
    w.bank = plain[0];
    w.number = plain[1];
    w.out = plain[2];
    return true;
}

// The speaker's changes while the player sounds the effect, from PlayEffect
// at time 0 to the tick that switches the beeper off.
std::vector<Speaker::Change> PlayOnTimer(const Effect& effect, bool clock8) {
    gMachine.reset(MachineKind::Pc98, clock8);
    PoolReset(kDefaultPoolBytes);
    std::vector<Speaker::Change> changes;
    if (bgm_init(1024) != 0) return changes;
    TakeSpeakerChanges(gMachine);
    PlayEffect(effect);
    bool sounded = false, ended = false;
    for (int tick = 0; tick < kTickLimit && !ended; ++tick) {
        gMachine.advance_to(gMachine.nextTimerIrq);
        for (const Speaker::Change& c : TakeSpeakerChanges(gMachine)) {
            changes.push_back(c);
            sounded |= c.on;
            ended |= sounded && !c.on;
        }
    }
    bgm_term();
    return changes;
}

}  // namespace

int WavCommand(int argc, char** argv) {
    WavWords w;
    if (!ParseWords(argc, argv, w)) return Usage();
    int n = EffectNumber(w.number);
    std::string name;
    if (!EditorName(w.bank, name)) return kUsageError;
    if (!n) {
        Tell(name, "the effect number is 1 to 32, not '" + std::string(w.number) + "'");
        return kUsageError;
    }
    if (int result = LoadToolBank(name)) return result;
    Effect effect;
    std::memcpy(effect, Bank.slots[n - 1], sizeof effect);

    std::vector<Speaker::Change> changes = PlayOnTimer(effect, w.clock8);
    std::vector<int16_t> samples;
    uint64_t first = 0;
    if (!changes.empty()) {
        SpeakerRenderer renderer(gMachine.clock_hz());
        renderer.add(changes);
        // The sample at the first value's tick, and every sample up to the
        // fade after the beeper went off, with 10 ms to spare; the silence
        // after the fade is cut.
        first = renderer.samples_at(changes.front().time) - 1;
        uint64_t off = renderer.samples_at(changes.back().time);
        renderer.render_until(changes.back().time + gMachine.clock_hz() / 100, samples);
        while (samples.size() > off && samples.back() == 0) samples.pop_back();
    }

    WavWriter wav;
    if (!wav.open(w.out)) {
        std::fprintf(stderr, "jubetool: %s: cannot create the WAV file (effect %d of %s)\n", w.out, n, w.bank);
        return 73;
    }
    if (samples.size() > first) wav.write(samples.data() + first, samples.size() - first);
    if (!wav.close()) {
        std::fprintf(stderr, "jubetool: %s: cannot write the WAV file (effect %d of %s)\n", w.out, n, w.bank);
        return 74;
    }
    if (changes.empty())
        std::fprintf(stderr, "jubetool: %s: effect %d is empty: %s holds no sound\n", w.bank, n, w.out);
    return 0;
}
