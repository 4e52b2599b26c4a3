#pragma once
// Whether the picture the monitor shows differs from the one last shown: the
// hosts with a screen redraw only then, and only the rows that changed.
#include <cstdint>
#include <vector>

// Whether the screen differs from what was last shown, keeping it if so.
class ScreenWatch {
public:
    bool Changed() { return Changed(nullptr); }
    // The same; `rows` (400 flags, one a pixel row from the top) is set to
    // 1 where a row may show otherwise than before, to 0 elsewhere.
    bool Changed(uint8_t* rows);
private:
    std::vector<uint8_t> last_;
    uint32_t writes_ = 0;     // graphics memory's write count when last compared
    uint8_t shownPage_ = 0;
};
