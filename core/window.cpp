// Pop-up windows. The table of 16 records lives in a pool block from the
// first open to the last close; each open window keeps the screen under it
// in a pool block of its own.
#include "core/window.h"

#include <cstring>

#include "core/events.h"
#include "core/half_width_font.h"
#include "core/messages.h"
#include "kit.h"

namespace {

constexpr int kTitleBytes = 80;

// One pop-up window. The rectangle is inclusive and in pixels, and must stay unchanged while the
// window is open, because closing derives the saved block's extent from it again.
struct WindowRecord {
    uint16_t handle;  // index + 1 while open, 0 when free
    uint16_t order;   // open windows just after this one opened
    int16_t x1, y1, x2, y2;
    int16_t pattern, fill, frame;
    uint8_t hasTitle;
    char title[kTitleBytes + 1];
    uint16_t barColour, textColour;
    uint16_t saved;  // segment of the screen under the window
};

// The table of records, in the pool from the first open to the last close.
struct WindowState {
    WindowRecord* WindowTable = nullptr;
    int16_t WindowCount = 0;
};
WindowState Windows;

// Size of the screen copy, 4 planes of whole byte columns. It must cover the same columns and
// lines as the SaveBlock and RestoreBlock calls. For x 12 to 107 and y 90 to 237 that is columns 1
// to 14 and 148 lines: 148 x 14 x 4 = 8288 bytes.
uint32_t SavedBytes(const WindowRecord& w) {
    uint32_t cols = uint32_t((w.x2 + 7) / 8 - w.x1 / 8 + 1);
    return uint32_t(w.y2 - w.y1 + 1) * cols * 4;
}

// Tiles start at the top left corner and may overrun the right and bottom edges, where the view
// rectangle cuts them. w and h must be positive or the loops would not end. The full-screen view
// is set again afterwards for later drawing.
void TileBackground(int x1, int y1, int x2, int y2, int pattern, int w, int h) {
    SetViewRect(x1, y1, x2, y2);
    for (int y = y1; y < y2; y += h)
        for (int x = x1; x < x2; x += w) PutPattern(x, y, pattern);
    SetViewRect(0, 0, 639, 399);
}

// A border 3 pixels thick, then a line in colour 8 along the right and bottom edges and one in 15
// along the top and left. Both lines lie on the border's outermost pixels, so they have to come
// after it.
void Frame(const WindowRecord& w) {
    GrcgSetColor(0xC0, w.frame);
    FillBox(w.x1, w.y1, w.x2, w.y1 + 2);
    FillBox(w.x1, w.y1, w.x1 + 2, w.y2);
    FillBox(w.x2 - 2, w.y1, w.x2, w.y2);
    FillBox(w.x1, w.y2 - 2, w.x2, w.y2);
    GrcgSetColor(0xC0, 8);
    FillBox(w.x2, w.y1 + 1, w.x2, w.y2);
    FillBox(w.x1 + 1, w.y2, w.x2, w.y2);
    GrcgSetColor(0xC0, 15);
    FillBox(w.x1, w.y1, w.x2, w.y1);
    FillBox(w.x1, w.y1, w.x1, w.y2);
    GrcgOff();
}

}  // namespace

int OpenWindowCount() { return Windows.WindowCount; }

void ResetWindows() { Windows = {}; }

int OpenWindow(int x1, int y1, int x2, int y2, const char* title, int frame, int pattern, int fill) {
    if (x1 < 0 || y1 < 0 || x2 > 639 || y2 > 399 || x2 < x1 || y2 < y1 || x2 - x1 < 23 || y2 - y1 < 23)
        return -1;
    if (!Windows.WindowTable) {
        uint16_t seg = MemAllocLong(sizeof(WindowRecord) * kMaxWindows);
        if (!seg) return -2;
        Windows.WindowTable = static_cast<WindowRecord*>(SegmentPointer(seg));
        std::memset(Windows.WindowTable, 0, sizeof(WindowRecord) * kMaxWindows);
        Windows.WindowCount = 0;
    }
    if (Windows.WindowCount >= kMaxWindows) return -3;
    int index = 0;
    while (index < kMaxWindows && Windows.WindowTable[index].handle != 0) ++index;
    if (index == kMaxWindows) return -3;

    WindowRecord w{};
    w.x1 = int16_t(x1), w.y1 = int16_t(y1), w.x2 = int16_t(x2), w.y2 = int16_t(y2);
    uint16_t saved = MemAllocLong(SavedBytes(w));
    if (!saved) return -2;

    ++Windows.WindowCount;
    w.handle = uint16_t(index + 1);
    w.order = uint16_t(Windows.WindowCount);
    w.pattern = int16_t(pattern), w.fill = int16_t(fill), w.frame = int16_t(frame);
    w.barColour = 7, w.textColour = 0;
    w.saved = saved;
    if (title) {
        w.hasTitle = 1;
        std::strncpy(w.title, title, kTitleBytes);
        w.title[kTitleBytes] = '\0';
    }
    Windows.WindowTable[index] = w;

    SaveBlock(x1 / 8, y1, (x2 + 7) / 8, y2, SegmentPointer(saved));
    int pw = 0, ph = 0;
    if (pattern >= 0) PatternSize(pattern, &pw, &ph);
    if (pw > 0 && ph > 0) {
        TileBackground(x1, y1, x2, y2, pattern, pw, ph);
    } else if (fill >= 0) {
        GrcgSetColor(0xC0, fill);
        FillBox(x1, y1, x2, y2);
        GrcgOff();
    }
    if (frame >= 0) Frame(w);
    if (title) DrawWindowTitle(w.handle);
    return w.handle;
}

int DrawWindowTitle(int handle) {
    if (handle < 1 || handle > kMaxWindows || !Windows.WindowTable) return -1;
    const WindowRecord& w = Windows.WindowTable[handle - 1];
    if (w.handle != handle) return -1;
    if (!w.hasTitle) return 0;

    GrcgSetColor(0xC0, w.barColour);
    FillBox(w.x1 + 3, w.y1 + 3, w.x2 - 3, w.y1 + 20);
    GrcgSetColor(0xC0, w.frame);
    FillBox(w.x1 + 3, w.y1 + 21, w.x2 - 3, w.y1 + 22);
    GrcgOff();

    // As many whole characters as n half-width cells hold: a double-byte
    // character that would pass the n-th byte is left out whole.
    const int width = w.x2 - w.x1 - 7;
    const int n = width / 8;
    char text[kTitleBytes + 1];
    const int len = SjisFit(w.title, n);
    std::memcpy(text, w.title, len);
    text[len] = '\0';
    const int offset = (width - 8 * len) / 2;

    EnsureHalfWidthFont();
    PutGraphicText(w.x1 + offset + 5, w.y1 + 5, 16, text, 15);
    PutGraphicText(w.x1 + offset + 4, w.y1 + 4, 16, text, w.textColour);
    return 0;
}

int CloseWindow(int handle) {
    // A free record's handle is 0, which no caller's handle may match.
    if (!Windows.WindowTable || handle < 1 || handle > kMaxWindows) return -1;
    WindowRecord* found = nullptr;
    for (int i = 0; i < kMaxWindows; ++i)
        if (Windows.WindowTable[i].handle == handle) found = &Windows.WindowTable[i];
    if (!found) return -1;

    WindowRecord& w = *found;
    RestoreBlock(w.x1 / 8, w.y1, (w.x2 + 7) / 8, w.y2, SegmentPointer(w.saved));
    MemFree(w.saved);
    w.handle = 0, w.order = 0;
    w.x1 = w.y1 = w.x2 = w.y2 = 0;
    w.saved = 0;
    w.hasTitle = 0;
    --Windows.WindowCount;
    bool anyOpen = false;
    for (int i = 0; i < kMaxWindows; ++i)
        if (Windows.WindowTable[i].handle != 0) anyOpen = true;
    if (!anyOpen) {
        MemFree(SegmentOf(Windows.WindowTable));
        Windows.WindowTable = nullptr;
        Windows.WindowCount = 0;
    }
    return 0;
}

void ReportWindowOpenFailed() {
    static const char blank[] = "                                   ";  // as long as the message
    PutText(4, 24, Say(Msg::WindowOpenFailed), 1);
    DrainEvents();
    WaitEvent();
    DrainEvents();
    PutText(4, 24, blank, 1);
}
