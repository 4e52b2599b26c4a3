// The file dialogs on the machine: where the save window opens near the
// pointer, a keyboard whose window cannot open, and a list with no memory
// for its first entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "bank/effect_bank.h"
#include "bank/file_dialogs.h"
#include "bank/load_dialog.h"
#include "bank/save_dialog.h"
#include "core/half_width_font.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "core/program_state.h"
#include "core/window.h"
#include "editor/main_screen.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "tests/pictures.h"
#include "tests/scratch.h"
#include "tests/unit/program/screen_fixture.h"

namespace {

using screen_fixture::StartScreen;
using screen_fixture::TestHost;
using pictures::PixelAt;

class FileDialogTest : public ::testing::Test {
protected:
    TestHost host;
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(scratch_.path().c_str()), 0);
        ResetInputServices();
        ASSERT_GT(StartScreen(), 0);
        ResetProgramState();
        QuitRequest = 0;
        CloseRequest = 0;
        SetKitHost(&host);
        // A blank screen under the dialog.
    }
    void TearDown() override {
        SetKitHost(nullptr);
        EXPECT_EQ(gMachine.grcg.mode, 0) << "the charger was left on";
        EXPECT_EQ(OpenWindowCount(), 0);
        QuitRequest = 0;
        CloseRequest = 0;
        ResetWindows();
        ResetPatterns();
        ResetProgramState();
        EXPECT_EQ(chdir(previous_), 0);
    }
    // The left button pressed at (x, y), as the save button's click that
    // opens the dialog.
    void PressAt(int x, int y) {
        MouseX = int16_t(x);
        MouseY = int16_t(y);
        MouseButtons = 0;
        PollEvent();
        MouseButtons = 1;
        PollEvent();
    }
    static int ColourCount(int colour, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += PixelAt(x, y) == colour;
        return n;
    }
    scratch::Dir scratch_{"jube-dialogs"};
    char previous_[PATH_MAX];
};

struct Corner { int x, y; };

TEST_F(FileDialogTest, NearTheCornerTheWindowStaysOnTheScreen) {
    PressAt(620, 390);
    host.idles = 0;
    Corner frame{-1, -1};
    host.onIdle = [&](int idle) {
        if (idle == 1) MouseButtons = 0;  // the click's release
        if (idle == 10) {
            // The 3-pixel frame in colour 1 inside a light top and left edge.
            for (int y = 1; y + 78 < 400 && frame.x < 0; ++y)
                for (int x = 1; x + 206 < 640; ++x)
                    if (PixelAt(x, y) == 1 && PixelAt(x + 1, y + 1) == 1 && PixelAt(x - 1, y - 1) == 15 &&
                        PixelAt(x + 206, y + 78) == 8) {
                        frame = {x - 1, y - 1};
                        break;
                    }
            gMachine.keyboard.push({Scan::Char, 'x'});
        }
    };
    SaveDialog();
    EXPECT_EQ(frame.x, 423);
    EXPECT_EQ(frame.y, 311);
    // The key closed it without saving; the name shown is kept.
    EXPECT_STREQ(Bank.BankFileName, "temp.jub");
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(FileDialogTest, AKeyboardWhoseWindowCannotOpenSavesNothing) {
    // Fifteen windows are open; the save window is the sixteenth.
    std::vector<int> windows;
    for (int i = 0; i < 15; ++i) windows.push_back(OpenWindow(0, 0, 23, 23, nullptr, -1, -1, -1));
    ASSERT_EQ(windows.back(), 15);
    PressAt(300, 100);
    host.idles = 0;
    host.onIdle = [&](int idle) {
        if (idle == 1) MouseButtons = 0;
        if (idle == 3) {  // onto row 1: the keyboard
            MouseX = 400;
            MouseY = 100 + 23 + 4 + 20 + 8;
        }
        if (idle == 5) MouseButtons = 1;
    };
    SaveDialog();
    EXPECT_EQ(OpenWindowCount(), 15);
    // The message stays.
    const TextMemory shown = gMachine.tvram;
    ClearTextScreen();
    PutText(4, 24, Say(Msg::WindowOpenFailed), 1);
    EXPECT_EQ(std::memcmp(shown.code[24], gMachine.tvram.code[24], sizeof shown.code[24]), 0) << "the message on row 24";
    EXPECT_TRUE(std::filesystem::is_empty(".")) << "something was saved";
    EXPECT_STREQ(Bank.BankFileName, "temp.jub");
    for (int w : windows) CloseWindow(w);
}

TEST_F(FileDialogTest, NoMemoryForTheFirstEntryStaysUntilTheUserActs) {
    scratch::WriteFile("A.JUB", "100\r\n0\r\n");
    // What the message looks like in the list box.
    constexpr int x1 = 20, y1 = 206, x2 = 299, y2 = 386;
    EnsureHalfWidthFont();
    PutGraphicText(x1 + 4, y1 + 4, 16, "\x83\x81\x83\x82\x83\x8a\x82\xaa\x82\xbd\x82\xe8\x82\xdc\x82\xb9\x82\xf1", 9);
    const int letters = ColourCount(9, x1, y1, x2, y2);  // "メモリがたりません"
    ASSERT_GT(letters, 100);
    ClearGraphics();

    std::vector<uint16_t> fillers;  // nothing is left for a 40-byte block
    while (uint16_t s = MemAlloc(16)) fillers.push_back(s);
    host.idles = 0;
    int seen = -1;
    host.onIdle = [&](int idle) {
        if (idle == 3) MouseX = 310;  // a bare movement does not end the wait
        if (idle == 10) {
            seen = ColourCount(9, x1, y1, x2, y2);
            gMachine.keyboard.push({Scan::Char, 'x'});
        }
    };
    EXPECT_EQ(ChooseFile(x1, y1, x2, y2, 5), 0);
    EXPECT_EQ(seen, letters);
    EXPECT_GE(host.idles, 10) << "the message did not wait";
    for (uint16_t s : fillers) MemFree(s);
}

}  // namespace
