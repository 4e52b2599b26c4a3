// The comparison of what the screen shows with what was last shown.
#include "screen_watch.h"

#include <cstring>
#include <iterator>
#include <mutex>

#include "machine.h"
#include "screen.h"

namespace {

constexpr int kCellLines = kScreenH / TextMemory::kRows;
constexpr int kLineBytes = GraphicsMemory::kPlaneSize / kScreenH;

// Compares `n` bytes at `now` with the copy at `at`, copies them if they
// differ; true if so.
bool Differs(uint8_t* at, const void* now, size_t n) {
    if (std::memcmp(at, now, n) == 0) return false;
    std::memcpy(at, now, n);
    return true;
}

}  // namespace

bool ScreenWatch::Changed(uint8_t* rows) {
    // Everything the composed picture is made of, compared in place and
    // copied only where it changed: the settings that change every row,
    // then the text screen a row of cells at a time and graphics memory a
    // line at a time. Graphics memory, the bulk of it, is compared only when
    // it was written to since: an idle screen costs a comparison of the text
    // screen and the palette.
    const Machine& m = gMachine;
    uint8_t whole[3 + 48];
    whole[0] = m.gvram.displayOn;
    whole[1] = m.gvram.shownPage;
    whole[2] = m.tvram.displayOn;
    {
        std::lock_guard<std::mutex> g(gMachine.ioLock);
        std::memcpy(whole + 3, m.palette.red, 16);
        std::memcpy(whole + 19, m.palette.green, 16);
        std::memcpy(whole + 35, m.palette.blue, 16);
    }
    constexpr size_t kCodeRow = sizeof m.tvram.code[0], kAttrRow = sizeof m.tvram.attr[0];
    constexpr size_t kText = TextMemory::kRows * (kCodeRow + kAttrRow);
    constexpr size_t kTotal = sizeof whole + kText + 4 * size_t(GraphicsMemory::kPlaneSize);
    bool all = last_.size() != kTotal;
    last_.resize(kTotal);
    const bool written = all || m.gvram.writes != writes_ || m.gvram.shownPage != shownPage_;
    writes_ = m.gvram.writes;
    shownPage_ = m.gvram.shownPage;
    if (rows) std::memset(rows, 0, kScreenH);
    bool changed = false;
    auto mark = [&](int y0, int n) {
        changed = true;
        if (rows) std::memset(rows + y0, 1, size_t(n));
    };
    uint8_t* at = last_.data();
    if (Differs(at, whole, sizeof whole) || all) {
        std::memcpy(at, whole, sizeof whole);
        all = true;
        mark(0, kScreenH);
    }
    at += sizeof whole;
    // Each part compared whole first, row by row only where it differs.
    uint8_t* codes = at;
    uint8_t* attrs = at + sizeof m.tvram.code;
    const bool codesDiffer = std::memcmp(codes, m.tvram.code, sizeof m.tvram.code) != 0;
    const bool attrsDiffer = std::memcmp(attrs, m.tvram.attr, sizeof m.tvram.attr) != 0;
    if (codesDiffer || attrsDiffer)
        for (int r = 0; r < TextMemory::kRows; ++r) {
            bool code = codesDiffer && Differs(codes + r * kCodeRow, m.tvram.code[r], kCodeRow);
            if ((attrsDiffer && Differs(attrs + r * kAttrRow, m.tvram.attr[r], kAttrRow)) || code)
                mark(r * kCellLines, kCellLines);
        }
    at += kText;
    if (!written) return changed;
    for (int p = 0; p < 4; ++p, at += GraphicsMemory::kPlaneSize) {
        const uint8_t* plane = m.gvram.shown(p);
        if (std::memcmp(at, plane, GraphicsMemory::kPlaneSize) == 0) continue;
        for (int y = 0; y < kScreenH; ++y)
            if (Differs(at + y * kLineBytes, plane + y * kLineBytes, kLineBytes)) mark(y, 1);
    }
    return changed;
}
