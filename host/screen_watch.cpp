// The comparison of what the screen shows with what was last shown.
#include "screen_watch.h"

#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>

#include "machine.h"

bool ScreenWatch::Changed() {
    // Everything the composed picture is made of, compared in place and
    // copied only when it changed. Graphics memory, the bulk of it, is
    // compared only when it was written to since: an idle screen costs a
    // comparison of the text screen and the palette.
    const Machine& m = gMachine;
    uint8_t palette[48];
    {
        std::lock_guard<std::mutex> g(gMachine.ioLock);
        std::memcpy(palette, m.palette.red, 16);
        std::memcpy(palette + 16, m.palette.green, 16);
        std::memcpy(palette + 32, m.palette.blue, 16);
    }
    const std::pair<const void*, size_t> parts[] = {
        {&m.gvram.displayOn, 1},
        {&m.gvram.shownPage, 1},
        {palette, sizeof palette},
        {&m.tvram.displayOn, 1},
        {m.tvram.code, sizeof m.tvram.code},
        {m.tvram.attr, sizeof m.tvram.attr},
        {m.gvram.shown(0), GraphicsMemory::kPlaneSize},
        {m.gvram.shown(1), GraphicsMemory::kPlaneSize},
        {m.gvram.shown(2), GraphicsMemory::kPlaneSize},
        {m.gvram.shown(3), GraphicsMemory::kPlaneSize},
    };
    constexpr size_t kGraphics = 6;  // the parts from here on are graphics memory
    size_t total = 0;
    for (const auto& [p, n] : parts) total += n;
    bool changed = last_.size() != total;
    last_.resize(total);
    const bool written = changed || m.gvram.writes != writes_ || m.gvram.shownPage != shownPage_;
    writes_ = m.gvram.writes;
    shownPage_ = m.gvram.shownPage;
    uint8_t* at = last_.data();
    for (size_t i = 0; i < std::size(parts); ++i) {
        const auto& [p, n] = parts[i];
        if (i >= kGraphics && !written) break;
        if (changed || std::memcmp(at, p, n) != 0) {
            std::memcpy(at, p, n);
            changed = true;
        }
        at += n;
    }
    return changed;
}
