// The pattern-file loader: each input is a BFNT+ file. LoadPatternFile gives
// the number of characters or one of its failure codes; the patterns it made
// have the header's size and draw anywhere, clipped, without touching memory
// outside the screen; the palette keeps levels 0-15.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "bank/effect_bank.h"
#include "fuzz/fuzz_check.h"
#include "kit.h"
#include "machine.h"

namespace {

int Le16(const uint8_t* data, size_t size, size_t at) {
    return at + 1 < size ? data[at] | (data[at + 1] << 8) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::ScratchDir() + "/JUBE.BFT";
    static bool started = false;
    if (!started) {
        gMachine.reset(MachineKind::Pc98, false);
        started = true;
    }
    ResetPatterns();
    PoolReset(kDefaultPoolBytes);
    DefaultPalette();
    fuzz::WriteWhole(path, data, size);

    int count = LoadPatternFile(path.c_str());
    if (count < 0 && count != -13 && count != -8 && count != -31) fuzz::Broken("an unknown failure code", count);
    for (const auto& entry : Palette)
        for (uint8_t level : entry)
            if (level > 15) fuzz::Broken("a palette level above 15", level);
    const int width = Le16(data, size, 8), height = Le16(data, size, 10);
    if (count > 0) {
        int first = Le16(data, size, 12), last = Le16(data, size, 14);
        if (count != last - first + 1) fuzz::Broken("a count other than last - first + 1", count);
    }
    // The patterns made, as many as the table took, whatever the result.
    for (int p = 0; p < 512; ++p) {
        int w, h;
        PatternSize(p, &w, &h);
        if (w == 0 && h == 0) break;
        if (w != width / 8 * 8 || h != height) fuzz::Broken("a pattern of another size than the header's", p);
        SetViewRect(0, 0, 639, 399);
        PutPattern(-w / 2, -h / 2, p);
        PutPattern(639 - w / 2, 399 - h / 2, p);
        PutPattern(5, 7, p);
        SetViewRect(100, 100, 103, 101);
        PutPattern(99, 99, p);
        if (p < 4) {
            int slot = CreateSpriteSlot(p);
            if (slot >= 0 && w <= 640 && h <= 400) {
                PutSprite(0, 0, slot);
                RemoveSprite(0, 0, slot);
            }
        }
    }
    SetViewRect(0, 0, 639, 399);
    return 0;
}
