// Reading and writing a full bank: 32 effects of 255 values, each with five
// comment lines, through the kit's 2048-byte file buffer.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bank/bank_file.h"
#include "bank/effect_bank.h"
#include "kit.h"

namespace {

char Store[kCommentStoreSize];
uint8_t Buffer[2048];

// A directory of its own holding FULL.JUB, the full bank written once.
struct FullBank {
    std::string dir;
    FullBank() {
        char pattern[] = "/tmp/jube-bench-XXXXXX";
        dir = mkdtemp(pattern);
        Bank.CommentBuffer = Store;
        std::strcpy(Bank.BankFileName, "FULL.JUB");
        for (int b = 0; b < kCommentBlocks; ++b) {
            Bank.commentCount[b] = kCommentLines;
            for (int i = 0; i < kCommentLines; ++i)
                std::snprintf(CommentLine(b, i), kCommentLineSize, "; effect %d, comment line %d of the bank", b, i);
        }
        for (int s = 0; s < kSlots; ++s) {
            for (int w = 0; w < kEffectWords - 1; ++w) Bank.slots[s][w] = uint16_t(40 + (s * 997 + w * 131) % 30000);
            Bank.slots[s][kEffectWords - 1] = 0;
        }
        FileBuffer = Buffer;
        FileBufferSize = sizeof Buffer;
        FileCreate(Name().c_str());
        WriteBank();
        FileClose();
    }
    ~FullBank() { std::filesystem::remove_all(dir); }
    std::string Name() const { return dir + "/FULL.JUB"; }
};

FullBank& Full() {
    static FullBank full;
    return full;
}

void BM_ReadFullBank(benchmark::State& state) {
    std::string name = Full().Name();
    for (auto _ : state) {
        FileOpenRead(name.c_str());
        ClearEffects();
        benchmark::DoNotOptimize(ReadBank());
        FileClose();
    }
    if (Bank.effectCount != kSlots) state.SkipWithError("the bank was not read whole");
}
BENCHMARK(BM_ReadFullBank)->Unit(benchmark::kMicrosecond);

void BM_WriteFullBank(benchmark::State& state) {
    std::string name = Full().dir + "/OUT.JUB";
    for (auto _ : state) {
        // As a save does it: a new file, the old one gone.
        FileDelete(name.c_str());
        FileCreate(name.c_str());
        benchmark::DoNotOptimize(WriteBank());
        FileClose();
    }
    if (std::filesystem::file_size(name) != std::filesystem::file_size(Full().Name()))
        state.SkipWithError("the bank was not written whole");
}
BENCHMARK(BM_WriteFullBank)->Unit(benchmark::kMicrosecond);

}  // namespace


