// The beeper effect player. It holds the interval-timer interrupt, ticks about
// 1000 times a second and, at tick counts 4, 8, 12 and 16 of every twenty,
// sets the beeper to the next value of the current effect.
//
// The timer handler runs beside the main program. The words both sides touch
// are atomic; the tick divisor is changed only with interrupts disabled. The
// main program fills a slot's buffer only after stopping the effect with
// interrupts disabled, so no handler is still reading it, and sets the
// playing flag last, after the number and the position.
#include "sound/bgm.h"

#include <atomic>
#include <cstring>

#include "kit.h"

namespace {

constexpr int kSlots = 16;
constexpr int kParts = 3;
constexpr int kTempos = 16;
constexpr uint16_t kEffectBytes = 512;  // 256 values
constexpr int kEffectValues = 255;      // at most, before the ending 0

struct EffectSlot {
    std::atomic<uint16_t*> current;  // next value to sound
    uint16_t* start;                 // the buffer's first value
    uint16_t segment;
};

// Clock-family constants: index 0 for 2.4576 MHz, 1 for 1.9968 MHz.
constexpr uint16_t TickBase[2] = {2458, 1996};
constexpr uint32_t ToneDividend[2] = {2457600, 1996800};
constexpr uint16_t LowestOwnDivisor[2] = {38, 31};
constexpr uint16_t IdleDivisor[2] = {1229, 998};

uint16_t Initialised;
uint32_t TickDividend;
uint16_t Tempo;
uint16_t TickDivisor;  // read by the handler; changed only with interrupts disabled
uint16_t TickCounter;  // the handler's own

EffectSlot Slots[kSlots];
uint16_t EffectCount;
std::atomic<uint16_t> CurrentEffect;
std::atomic<uint16_t> EffectPlaying;
uint16_t EffectsEnabled;

uint16_t PartSegment[kParts];
uint16_t PartSize;
uint16_t PartIndex;
std::atomic<uint16_t> MusicPlaying;
uint16_t MusicEnabled;
uint16_t RepeatFlag;
uint16_t TempoWords[kTempos];

InterruptHandler SavedVector;
uint8_t SavedMask;

int ClockFamily() { return (PeekBios(0x0501) & 0x80) ? 1 : 0; }

void WriteWord(uint16_t port, uint16_t v) {
    outp(port, uint8_t(v & 0xFF));
    outp(port, uint8_t(v >> 8));
}

void bgm_beep_off() {
    WriteWord(0x3FDB, IdleDivisor[ClockFamily()]);
    outp(0x37, 7);
}

// Sounds the next value of the current effect; 1 at the ending 0.
int bgm_effect_step() {
    EffectSlot& slot = Slots[CurrentEffect.load() - 1];
    uint16_t* pos = slot.current.load();
    uint16_t value = *pos;
    if (value == 0) {
        slot.current.store(slot.start);
        return 1;
    }
    slot.current.store(pos + 1);
    outp(0x37, 6);
    int family = ClockFamily();
    uint16_t divisor = value < LowestOwnDivisor[family] ? 0xFFFF : uint16_t(ToneDividend[family] / value);
    WriteWord(0x3FDB, divisor);
    return 0;
}

void bgm_timer_tick() {
    WriteWord(0x71, TickDivisor);
    if (++TickCounter == 20) {
        TickCounter = 0;  // the music step would come here
    } else if (TickCounter % 4 == 0 && EffectPlaying.load() == 1) {
        if (bgm_effect_step()) {
            EffectPlaying.store(0);
            if (MusicPlaying.load() == 0) bgm_beep_off();
        }
    }
    outp(0x00, 0x20);
}

void bgm_hook_timer() {
    SavedMask = inp(0x02);
    DisableInterrupts();
    SavedVector = GetVector(0x08);
    SetVector(0x08, bgm_timer_tick);
    outp(0x77, 0x36);
    WriteWord(0x71, TickDivisor);
    outp(0x02, uint8_t(SavedMask & ~0x01));
    EnableInterrupts();
}

void bgm_unhook_timer() {
    DisableInterrupts();
    SetVector(0x08, SavedVector);
    outp(0x02, SavedMask);
    EnableInterrupts();
}

}  // namespace

int bgm_init(int16_t bufferSize) {
    DetectMachine();
    if (Initialised) return 0;
    uint16_t size = bufferSize <= 0 ? 4096 : uint16_t(bufferSize);
    for (uint16_t& seg : PartSegment) {
        seg = MemAlloc(size);
        if (!seg) return -8;
    }
    for (EffectSlot& slot : Slots) {
        slot.segment = MemAlloc(kEffectBytes);
        if (!slot.segment) return -8;
        slot.start = static_cast<uint16_t*>(SegmentPointer(slot.segment));
    }
    PartSize = size;
    MusicPlaying.store(0);
    PartIndex = 0;
    RepeatFlag = 1;
    TickCounter = 0;
    for (uint16_t& t : TempoWords) t = 120;
    EffectPlaying.store(0);
    EffectCount = 0;
    CurrentEffect.store(0);
    MusicEnabled = 1;
    EffectsEnabled = 1;
    TickDividend = uint32_t(TickBase[ClockFamily()]) * 120;
    bgm_tick_tempo(120);
    for (uint16_t seg : PartSegment) std::memset(SegmentPointer(seg), 0, PartSize);
    bgm_hook_timer();
    outp(0x3FDF, 0x76);
    WriteWord(0x3FDB, IdleDivisor[ClockFamily()]);
    Initialised = 1;
    return 0;
}

void bgm_term() {
    if (Initialised) {
        if (MusicPlaying.exchange(0)) bgm_beep_off();
        bgm_effect_stop();
        bgm_unhook_timer();
    }
    for (uint16_t& seg : PartSegment) {
        if (seg) MemFree(seg);
        seg = 0;
    }
    for (EffectSlot& slot : Slots) {
        if (slot.segment) MemFree(slot.segment);
        slot.segment = 0;
        slot.start = nullptr;
        slot.current.store(nullptr);
    }
    // The buffers are gone, so the player counts as not set up again.
    Initialised = 0;
}

int bgm_tick_tempo(int16_t tempo) {
    if (tempo < 30 || tempo > 240) return -13;
    DisableInterrupts();
    Tempo = uint16_t(tempo);
    TickDivisor = uint16_t(TickDividend / Tempo);
    EnableInterrupts();
    return 0;
}

int bgm_effect_play(int16_t n) {
    if (n < 1 || n > int16_t(EffectCount)) return -13;
    if (EffectsEnabled == 1) {
        bgm_beep_off();
        CurrentEffect.store(uint16_t(n));
        EffectSlot& slot = Slots[n - 1];
        slot.current.store(slot.start);
        EffectPlaying.store(1);
    }
    return 0;
}

int bgm_effect_stop() {
    // With interrupts disabled no handler is inside a step, and none that
    // runs afterwards reads the buffer.
    DisableInterrupts();
    int result = -31;
    if (EffectPlaying.load() == 1) {
        EffectPlaying.store(0);
        bgm_beep_off();
        result = 0;
    }
    EnableInterrupts();
    return result;
}

namespace {
uint32_t PlayCalls = 0;
}  // namespace

uint32_t PlayEffectCount() { return PlayCalls; }

void PlayEffect(const uint16_t* effect) {
    ++PlayCalls;
    // Without its buffers (before bgm_init, after a bgm_init that failed, or
    // after bgm_term) the player has nowhere to put the effect.
    if (!Initialised) return;
    bgm_effect_stop();
    EffectCount = 1;
    uint16_t* buffer = Slots[0].start;
    int i = 0;
    do {
        buffer[i] = effect[i];
    } while (effect[i++] != 0 && i < kEffectValues);
    buffer[i] = 0;
    bgm_effect_play(1);
}
