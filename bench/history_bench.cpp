// The bank's history: what each pass of the main loop pays to find a change
// (32 slots against their shadow), what noting a stroke and taking it back
// cost, and the store at its limit (bytes a step, steps kept) as counters.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bank/effect_bank.h"
#include "bank/history.h"

namespace {

// A full bank: 32 effects of 255 values.
void FillBank() {
    for (int s = 0; s < kSlots; ++s) {
        for (int w = 0; w < kEffectWords - 1; ++w) Bank.slots[s][w] = uint16_t(40 + (s * 997 + w * 131) % 30000);
        Bank.slots[s][kEffectWords - 1] = 0;
    }
}

void BM_PassWithoutChange(benchmark::State& state) {
    FillBank();
    ClearHistory();
    for (auto _ : state) benchmark::DoNotOptimize(NoteBankChange());
}
BENCHMARK(BM_PassWithoutChange);

// A stroke over `values` positions noted, then taken back; the store full of
// such steps, its oldest going as each new one comes.
void BM_StrokeNotedAndTakenBack(benchmark::State& state) {
    const int values = int(state.range(0));
    FillBank();
    ClearHistory();
    uint16_t v = 1000;
    auto stroke = [&] {
        v = uint16_t(v == 1000 ? 2000 : 1000);
        for (int i = 0; i < values; ++i) Bank.slots[7][i] = v;
        NoteBankChange();
    };
    while (HistoryWordsUsed() + values + kHistoryRecordOverhead <= kHistoryWords) stroke();
    for (auto _ : state) {
        stroke();
        benchmark::DoNotOptimize(TakeBackStep());
        benchmark::DoNotOptimize(PutBackStep());
    }
    state.counters["bytes_a_step"] = 2.0 * (values + kHistoryRecordOverhead);
    state.counters["steps_kept"] = HistoryStepsBack();
    state.counters["store_bytes"] = 2.0 * kHistoryWords;
}
BENCHMARK(BM_StrokeNotedAndTakenBack)->Arg(1)->Arg(10)->Arg(100)->Arg(255);

}  // namespace
