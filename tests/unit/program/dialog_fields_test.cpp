// The dialogs' pieces on the machine: the two graph markers, the preview of
// another effect, and a dialog whose window cannot be opened.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <vector>

#include "bank/effect_bank.h"
#include "core/main_panel.h"
#include "core/pointer.h"
#include "core/program_state.h"
#include "core/window.h"
#include "editor/copy_dialog.h"
#include "editor/delete_reverse.h"
#include "editor/dialog_fields.h"
#include "editor/graph.h"
#include "editor/main_screen.h"
#include "editor/number_input.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "tests/pictures.h"
#include "tests/unit/program/screen_fixture.h"

namespace {

using screen_fixture::Planes;
using screen_fixture::Snapshot;
using screen_fixture::StartScreen;
using screen_fixture::TestHost;
using pictures::PixelAt;
// The colours of row y from x1 to x2.
std::vector<int> Row(int y, int x1, int x2) {
    std::vector<int> v;
    for (int x = x1; x <= x2; ++x) v.push_back(PixelAt(x, y));
    return v;
}

class DialogFields : public screen_fixture::ProgramScreen {
protected:
    void SetUp() override {
        ProgramScreen::SetUp();
        if (HasFatalFailure()) return;
        DrawMainScreen();
        // The pointer stays away from the graph and the dialogs, hidden.
        MouseX = 600;
        MouseY = 390;
        MouseButtons = 0;
        PollEvent();
        HidePointer();
    }
    static void SetSlot(int slot, const std::vector<uint16_t>& values) {
        std::memset(Bank.slots[slot], 0, sizeof(Effect));
        std::copy(values.begin(), values.end(), Bank.slots[slot]);
    }
};

// Row 150 of the graph: black, so an inverted column shows its planes.
constexpr int kY = 150;

TEST_F(DialogFields, RangeMarkerInvertsPlanesZeroAndTwoOverItsIndices) {
    MarkRange(3, 5);
    EXPECT_EQ(Row(kY, 131, 138), (std::vector<int>{0, 5, 5, 5, 5, 5, 5, 0}));
    for (int y : {80, 81, 255, 256}) EXPECT_EQ(PixelAt(132, y), y == 80 ? 0 : y == 256 ? 1 : 5) << "y " << y;
    // Moving it puts the old columns back.
    MarkRange(10, 10);
    EXPECT_EQ(Row(kY, 131, 138), std::vector<int>(8, 0));
    EXPECT_EQ(Row(kY, 145, 148), (std::vector<int>{0, 5, 5, 0}));
}

TEST_F(DialogFields, PointMarkerInvertsPlanesZeroAndOneBesideTheRange) {
    MarkRange(0, 9);
    MarkRange(9, -1);
    EXPECT_EQ(Row(kY, 142, 147), (std::vector<int>{5, 5, 6, 6, 0, 0})) << "the point over the range's last index";
    MarkRange(20, -1);
    EXPECT_EQ(Row(kY, 142, 147), (std::vector<int>{5, 5, 5, 5, 0, 0}));
    EXPECT_EQ(Row(kY, 165, 168), (std::vector<int>{0, 3, 3, 0}));
}

// The corners are 126 + 2s and 127 + 2e in either order: with s above e the
// marker runs from e's right pixel to s's left one.
TEST_F(DialogFields, RangeWithSAboveESpansFromEToS) {
    MarkRange(8, 6);
    EXPECT_EQ(Row(kY, 137, 144), (std::vector<int>{0, 0, 5, 5, 5, 5, 0, 0}));
    MarkRange(1, 2);  // and it goes again as it came
    EXPECT_EQ(Row(kY, 137, 144), std::vector<int>(8, 0));
}

// Index 255 lies beyond the graph's last column (635): a mark there is clipped.
TEST_F(DialogFields, MarkersStayInsideTheGraph) {
    const Planes clean = Snapshot();
    MarkRange(255, -1);
    EXPECT_TRUE(Snapshot() == clean) << "a point past the graph draws nothing";
    MarkRange(254, -1);
    EXPECT_EQ(Row(kY, 633, 639), (std::vector<int>{0, 3, 3, 14, 14, 14, 14}));
    MarkRange(255, -1);
    EXPECT_TRUE(Snapshot() == clean) << "and moving there removes the old point";
    MarkRange(250, 255);
    EXPECT_EQ(Row(kY, 625, 639), (std::vector<int>{0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 14, 14, 14, 14}));
    MarkRange(0, 0);
    EXPECT_EQ(Row(kY, 625, 639), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 14, 14, 14, 14}));
}

TEST_F(DialogFields, ForgottenMarksAreNotInvertedAgain) {
    MarkRange(3, 5);
    MarkRange(7, -1);
    ForgetMarks();
    DrawGraph(Bank.slots[0]);
    MarkRange(20, 21);
    MarkRange(30, -1);
    EXPECT_EQ(Row(kY, 132, 141), std::vector<int>(10, 0)) << "the old places stay as the repaint left them";
    EXPECT_EQ(PixelAt(166, kY), 5);
    EXPECT_EQ(PixelAt(186, kY), 3);
}

TEST_F(DialogFields, PreviewOfAnotherEffectMakesItCurrentAndMarksOnlyIt) {
    SetSlot(0, {1000, 1000, 1000});
    SetSlot(4, {2000, 2000});
    std::memcpy(Bank.editBuffer, Bank.slots[0], sizeof(Effect));
    ShowEffect(0);
    ShowRangeOnGraph(0, 0, 2);
    ShowRangeOnGraph(4, 1, 1);
    EXPECT_EQ(Bank.currentEffect, 4);
    EXPECT_EQ(EffectBoxes.HighlightedBox, 4);
    EXPECT_EQ(Bank.editBuffer[0], 1000) << "the edit buffer waits for the dialog's end";
    // The graph shows effect 5 with the range marker on index 1 only.
    EXPECT_EQ(Row(kY, 125, 132), (std::vector<int>{0, 0, 0, 5, 5, 0, 0, 0}));
    const int y2000 = 256 - LevelOfValue(2000);
    EXPECT_EQ(PixelAt(126, y2000), 7);
    EXPECT_EQ(PixelAt(128, y2000), 7 ^ 5);
    EXPECT_EQ(PixelAt(126, 256 - LevelOfValue(1000)), 0);
    // The same effect again only moves the marker.
    ShowRangeOnGraph(4, 0, 0);
    EXPECT_EQ(Row(kY, 125, 132), (std::vector<int>{0, 5, 5, 0, 0, 0, 0, 0}));
}

// A held field redraws its preview only every seventh pass of the hold, not
// at every step, and once more when the button is let go: From held in the
// copy dialog's middle third steps by one each pass, and the graph shows the
// effect it names at passes 7, 14, 21 and 28, then the last one.
TEST_F(DialogFields, AHeldFieldShowsItsPreviewEverySeventhPass) {
    for (int s = 0; s < kSlots; ++s) SetSlot(s, {uint16_t(1000 + 10 * s)});
    Bank.effectCount = kSlots;
    SelectEffect(0);
    std::vector<std::pair<int, int>> shown;  // the pass of the hold, the effect on the graph from then on
    int pressedAt = 0;
    host.idles = 0;
    host.onIdle = [&](int n) {
        if (!pressedAt) {
            if (OpenWindowCount() == 1) {  // the dialog waits: a press on From, x 76 of 60-92
                MouseX = 76;
                MouseY = 124;
                MouseButtons = 1;
                pressedAt = n;
            }
            return;
        }
        const int pass = n - pressedAt;
        if (shown.empty() || shown.back().second != Bank.currentEffect) shown.push_back({pass, Bank.currentEffect});
        if (pass == 30) MouseButtons = 0;
        if (pass == 40) CloseRequest = 1;  // the dialog ends as its Cancel would
    };
    CopyDialog();
    ASSERT_GT(pressedAt, 0) << "the dialog never opened";
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 0}, {7, 7}, {14, 14}, {21, 21}, {28, 28}, {31, 30}}));
    EXPECT_EQ(EffectBoxes.HighlightedBox, 30) << "the box of the effect shown";
}

// "ウィンドウがオープンできません。"
const char kOpenFailed[] =
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5"
    "\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";

// With no room for the window, each dialog says so on row 24 until the next
// event, then clears the message; nothing else changes.
TEST_F(DialogFields, ADialogWithNoRoomForItsWindowSaysSoUntilTheNextEvent) {
    const std::function<void()> dialogs[] = {CopyDialog, [] { DeleteReverseDialog(DialogDelete); },
                                             [] { DeleteReverseDialog(DialogReverse); }, NumberInputDialog};
    SetSlot(0, {100, 200, 300});
    std::memcpy(Bank.editBuffer, Bank.slots[0], sizeof(Effect));
    std::memcpy(Bank.undoBuffer, Bank.slots[0], sizeof(Effect));
    ClearTextScreen();
    const TextMemory blank = [] {
        PutText(4, 24, "                                   ", 1);  // 35 spaces
        TextMemory t = gMachine.tvram;
        ClearTextScreen();
        return t;
    }();
    std::vector<uint16_t> fillers;  // the pool is left with less than a window's screen
    while (MemLargestFree() * 16u > 1024) fillers.push_back(MemAllocLong(uint32_t(MemLargestFree()) * 16));
    int x = 600;
    for (const auto& dialog : dialogs) {
        const Planes before = Snapshot();
        const EffectBank bank = Bank;
        TextMemory shown{};
        int askedAt = 0;
        host.idles = 0;
        host.onIdle = [&](int n) {
            if (n == 5) {  // a movement of the pointer acknowledges the message
                shown = gMachine.tvram;
                askedAt = n;
                MouseX = int16_t(++x);
            }
        };
        dialog();
        ASSERT_EQ(askedAt, 5) << "the dialog did not wait for the acknowledgement";
        EXPECT_EQ(QuitRequest, 0);
        const TextMemory after = gMachine.tvram;
        ClearTextScreen();
        PutText(4, 24, kOpenFailed, 1);
        EXPECT_EQ(std::memcmp(shown.code, gMachine.tvram.code, sizeof shown.code), 0) << "the message on row 24";
        EXPECT_EQ(std::memcmp(shown.attr, gMachine.tvram.attr, sizeof shown.attr), 0);
        EXPECT_EQ(std::memcmp(after.code, blank.code, sizeof blank.code), 0) << "spaces over the message";
        ClearTextScreen();
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(std::memcmp(&bank, &Bank, sizeof Bank), 0) << "the bank is as it was";
        EXPECT_EQ(OpenWindowCount(), 0);
    }
    for (uint16_t f : fillers) MemFree(f);
}

}  // namespace
