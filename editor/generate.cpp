// Generated starting points: each kind of effect is one row of a table, read
// by one routine. An effect is made of parts played one after the other;
// each part is a sweep from its first value that steps by a factor each
// value (a factor of 1 holds a note), and each part starts a factor above
// the one before. A spread scatters the values at random below the sweep.
#include "editor/generate.h"

#include <cstring>

#include "bank/effect_bank.h"
#include "editor/graph.h"
#include "kit.h"
#include "sound/bgm.h"

namespace {

constexpr int kLowest = 40, kHighest = 32000;  // what the graph's scale shows
constexpr int kMostValues = kEffectWords - 1;
constexpr int kWhole = 256;  // factors are in 256ths

// lo to hi, both included; drawn from the kit's random numbers.
struct Span {
    int lo, hi;
};

struct Rule {
    const char* name;
    Span start;   // the first value, Hz
    Span step;    // each value on, in 256ths of the one before: below 256 falls, above rises
    Span length;  // values of a part, drawn for each part
    Span parts;   // parts one after the other
    Span rise;    // each part's first value, in 256ths of the part's before
    Span spread;  // each value at random from this many 256ths of the sweep's value up to it; 256 none
};

const Rule kRules[kGeneratedKinds] = {
    //  name          start         step        length      parts   rise        spread
    {"pickup",    {500, 1100},  {256, 256}, {8, 20},    {2, 3}, {320, 400}, {256, 256}},
    {"laser",     {1800, 4000}, {232, 244}, {18, 32},   {1, 1}, {256, 256}, {256, 256}},
    {"jump",      {150, 400},   {262, 270}, {24, 40},   {1, 1}, {256, 256}, {256, 256}},
    {"explosion", {300, 600},   {253, 255}, {100, 150}, {1, 1}, {256, 256}, {64, 128}},
    {"powerup",   {200, 400},   {272, 280}, {8, 12},    {3, 5}, {300, 340}, {256, 256}},
    {"hit",       {500, 1200},  {218, 232}, {10, 18},   {1, 1}, {256, 256}, {128, 160}},
    {"blip",      {900, 3000},  {256, 256}, {4, 10},    {1, 1}, {256, 256}, {256, 256}},
};

// A span of one value draws no number.
int Between(Span s) { return s.lo >= s.hi ? s.lo : s.lo + Random() % (s.hi - s.lo + 1); }

int Clamped(long v) { return v < kLowest ? kLowest : v > kHighest ? kHighest : int(v); }

// One value on by a factor: a falling sweep rounds down and a rising one up,
// so that a rising sweep never stands still.
long Stepped(long v, int factor) { return factor < kWhole ? v * factor / kWhole : (v * factor + kWhole - 1) / kWhole; }

int64_t SeededAt = -1;

}  // namespace

const char* GeneratedKindName(int kind) { return kind >= 0 && kind < kGeneratedKinds ? kRules[kind].name : ""; }

int GeneratedKindOf(const char* name) {
    for (int k = 0; k < kGeneratedKinds; ++k)
        if (!std::strcmp(name, kRules[k].name)) return k;
    return -1;
}

int GeneratedKindOfKey(uint16_t event) {
    constexpr uint16_t kF1 = 0x101;
    return event >= kF1 && event < kF1 + kGeneratedKinds ? event - kF1 : -1;
}

int GenerateEffect(int kind, uint16_t* effect) {
    const Rule& r = kRules[kind];
    const int step = Between(r.step), spread = Between(r.spread);
    long first = Between(r.start);
    int n = 0;
    for (int p = Between(r.parts); p > 0 && n < kMostValues; --p) {
        long v = first;
        for (int i = Between(r.length); i > 0 && n < kMostValues; --i) {
            int value = Clamped(v);
            if (spread < kWhole) value = Clamped(Between({value * spread / kWhole, value}));
            effect[n++] = uint16_t(value);
            v = Stepped(v, step);
        }
        first = Stepped(first, Between(r.rise));
    }
    // The ending 0, and no leftovers of the effect before behind it.
    std::memset(effect + n, 0, sizeof(uint16_t) * size_t(kEffectWords - n));
    return n;
}

void SeedFromCalendar() {
    const int64_t now = CalendarTime();
    if (now == SeededAt) return;
    SeededAt = now;
    RandomSeed = uint32_t(now) & 0xFFFFu;
}

void ResetGenerateState() { SeededAt = -1; }

void GenerateIntoCurrent(int kind) {
    Graph.AnchorSet = 0;  // a stroke begun before gives way to the new effect
    SeedFromCalendar();
    SaveUndo();
    GenerateEffect(kind, Bank.editBuffer);
    CommitEdit();
    // The sound starts before the screen is redrawn.
    PlayEffect(Bank.editBuffer);
    ShowEffect(Bank.currentEffect);
}
