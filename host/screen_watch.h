#pragma once
// Whether the picture the monitor shows differs from the one last shown: the
// hosts with a screen redraw only then.
#include <cstdint>
#include <vector>

// Whether the screen differs from what was last shown, keeping it if so.
class ScreenWatch {
public:
    bool Changed();
private:
    std::vector<uint8_t> last_;
    uint32_t writes_ = 0;     // graphics memory's write count when last compared
    uint8_t shownPage_ = 0;
};
