// The drawing services, every byte going through the graphic charger as the
// CPU's writes do: a full-screen fill and inversion, a line of text, the
// pointer's block save, pattern and restore.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit.h"
#include "machine.h"

namespace {

struct Screen {
    Screen() {
        gMachine.reset();
        GraphicsStart();
        BuildHalfWidthFont();
    }
};

void BM_FillBoxFullScreen(benchmark::State& state) {
    Screen screen;
    int colour = 0;
    for (auto _ : state) {
        GrcgSetColor(0xC0, ++colour & 15);
        FillBox(0, 0, 639, 399);
        GrcgOff();
    }
}
BENCHMARK(BM_FillBoxFullScreen)->Unit(benchmark::kMicrosecond);

void BM_InvertBoxFullScreen(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) InvertBox(0, 0, 639, 399, 15);
}
BENCHMARK(BM_InvertBoxFullScreen)->Unit(benchmark::kMicrosecond);

void BM_PutGraphicTextLine(benchmark::State& state) {
    Screen screen;
    const std::string line(80, 'W');
    for (auto _ : state) PutGraphicText(0, 100, 16, line.c_str(), 9);
}
BENCHMARK(BM_PutGraphicTextLine)->Unit(benchmark::kMicrosecond);

// A pattern file of one 16 x 16 pattern of every colour, colour 0 transparent.
std::string WritePatternFile() {
    std::vector<uint8_t> b(32, 0);
    const char magic[] = "BFNT\x1A";
    for (int i = 0; i < 5; ++i) b[i] = uint8_t(magic[i]);
    b[5] = 0x03;
    b[8] = 16, b[10] = 16;  // width, height; codes 0-0, no extended header
    for (int i = 0; i < 128; ++i) b.push_back(uint8_t((i * 7 % 16) << 4 | (i * 3 % 16)));
    std::string path = "/tmp/jube-draw-bench-" + std::to_string(getpid()) + ".BFT";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    return path;
}

void BM_PointerHideAndShow(benchmark::State& state) {
    Screen screen;
    PoolReset(kDefaultPoolBytes);
    ResetPatterns();
    std::string path = WritePatternFile();
    if (LoadPatternFile(path.c_str()) != 1) state.SkipWithError("pattern file not loaded");
    std::remove(path.c_str());
    uint8_t saved[3 * 16 * 4];
    int x = 0;
    for (auto _ : state) {
        x = (x + 13) % 620;
        SaveBlock(x >> 3, 200, (x >> 3) + 2, 215, saved);
        PutPattern(x, 200, 0);
        RestoreBlock(x >> 3, 200, (x >> 3) + 2, 215, saved);
    }
    ResetPatterns();
}
BENCHMARK(BM_PointerHideAndShow)->Unit(benchmark::kMicrosecond);

}  // namespace
