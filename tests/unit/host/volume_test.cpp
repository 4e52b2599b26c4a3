// The window's volume: the keys that change it and the settings file that
// keeps it.
#ifdef JUBE_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "input_map.h"
#include "settings.h"
#include "tests/scratch.h"

namespace {

namespace fs = std::filesystem;

struct KeyCase {
    const char* name;
    Uint32 type;
    SDL_Keycode sym;
    Uint16 mod;
    int steps;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class VolumeKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VolumeKeyTest, StepsOnlyForCtrlMinusAndCtrlEquals) {
    SDL_KeyboardEvent k{};
    k.type = GetParam().type;
    k.keysym.sym = GetParam().sym;
    k.keysym.mod = GetParam().mod;
    EXPECT_EQ(VolumeKeySteps(k), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VolumeKeyTest,
    ::testing::Values(KeyCase{"CtrlMinus", SDL_KEYDOWN, SDLK_MINUS, KMOD_LCTRL, -1},
                      KeyCase{"RightCtrlMinus", SDL_KEYDOWN, SDLK_MINUS, KMOD_RCTRL, -1},
                      KeyCase{"CtrlKeypadMinus", SDL_KEYDOWN, SDLK_KP_MINUS, KMOD_LCTRL, -1},
                      KeyCase{"CtrlEquals", SDL_KEYDOWN, SDLK_EQUALS, KMOD_LCTRL, 1},
                      KeyCase{"CtrlShiftEquals", SDL_KEYDOWN, SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, 1},
                      KeyCase{"CtrlPlus", SDL_KEYDOWN, SDLK_PLUS, KMOD_LCTRL, 1},
                      KeyCase{"CtrlKeypadPlus", SDL_KEYDOWN, SDLK_KP_PLUS, KMOD_LCTRL | KMOD_NUM, 1},
                      // A Japanese keyboard types = with SHIFT and its - key, + with SHIFT and ;
                      KeyCase{"CtrlEqualsOnAJapaneseKeyboard", SDL_KEYDOWN, SDLK_MINUS, KMOD_LCTRL | KMOD_LSHIFT, 1},
                      KeyCase{"CtrlPlusOnAJapaneseKeyboard", SDL_KEYDOWN, SDLK_SEMICOLON, KMOD_LCTRL | KMOD_RSHIFT, 1},
                      KeyCase{"CtrlSemicolon", SDL_KEYDOWN, SDLK_SEMICOLON, KMOD_LCTRL, 0},
                      KeyCase{"MinusAlone", SDL_KEYDOWN, SDLK_MINUS, KMOD_NONE, 0},
                      KeyCase{"ShiftMinus", SDL_KEYDOWN, SDLK_MINUS, KMOD_LSHIFT, 0},
                      KeyCase{"CtrlAltMinus", SDL_KEYDOWN, SDLK_MINUS, KMOD_LCTRL | KMOD_LALT, 0},
                      KeyCase{"CtrlGuiEquals", SDL_KEYDOWN, SDLK_EQUALS, KMOD_LCTRL | KMOD_LGUI, 0},
                      KeyCase{"CtrlMinusLetGo", SDL_KEYUP, SDLK_MINUS, KMOD_LCTRL, 0},
                      KeyCase{"CtrlZero", SDL_KEYDOWN, SDLK_0, KMOD_LCTRL, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class SettingsFileTest : public ::testing::Test {
protected:
    scratch::Dir dir_{"jube-settings"};
    std::string Path() const { return dir_.path() + "/config/jube/settings"; }
    // What the settings' folder holds.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path() + "/config/jube")) names.push_back(e.path().filename());
        return names;
    }
    void Write(const std::string& text) {
        fs::create_directories(dir_.path() + "/config/jube");
        std::ofstream(Path(), std::ios::binary) << text;
    }
};

// Saved, then read back; the folders are made as they are needed.
TEST_F(SettingsFileTest, IsWrittenAndReadBack) {
    SettingsFile file(Path());
    std::string complaint;
    EXPECT_EQ(file.Load(complaint).volume, 100) << "no file: the defaults";
    EXPECT_EQ(complaint, "");
    for (int volume : {40, 0, 100, 7}) {
        ASSERT_TRUE(file.Save(Settings{volume}, complaint)) << complaint;
        EXPECT_EQ(file.Load(complaint).volume, volume);
        EXPECT_EQ(complaint, "");
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"settings"}) << "a temporary file was left";
}

struct FileCase {
    const char* name;
    std::string text;
    int volume;    // what is read
    bool damaged;  // with a complaint
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class SettingsTextTest : public SettingsFileTest, public ::testing::WithParamInterface<FileCase> {};

// What a file holds: a damaged one is ignored as a whole, with one line that
// names it; comments, blank lines, CR LF and names of later versions are not
// damage.
TEST_P(SettingsTextTest, IsReadOrIgnoredAsAWhole) {
    const FileCase& c = GetParam();
    Write(c.text);
    std::string complaint;
    EXPECT_EQ(SettingsFile(Path()).Load(complaint).volume, c.volume);
    if (c.damaged) {
        EXPECT_EQ(complaint.find("the settings file " + Path() + " is damaged"), 0u) << complaint;
        EXPECT_NE(complaint.find("it is ignored"), std::string::npos) << complaint;
        EXPECT_EQ(complaint.find('\n'), std::string::npos) << "more than one line";
    } else {
        EXPECT_EQ(complaint, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsTextTest,
    ::testing::Values(FileCase{"Written", "# jube's settings, kept by jube\nvolume=30\n", 30, false},
                      FileCase{"CrLfAndBlankLines", "\r\n# x\r\nvolume=55\r\n\r\n", 55, false},
                      FileCase{"NoEndOfLine", "volume=65", 65, false},
                      FileCase{"ALaterVersionsName", "theme=dark\nvolume=20\n", 20, false},
                      FileCase{"Empty", "", 100, false},
                      FileCase{"NotANumber", "volume=loud\n", 100, true},
                      FileCase{"Above100", "volume=101\n", 100, true},
                      FileCase{"Negative", "volume=-5\n", 100, true},
                      FileCase{"BlanksAroundTheValue", "volume= 50\n", 100, true},
                      FileCase{"NoEqualsSign", "volume 50\n", 100, true},
                      FileCase{"GoodThenDamaged", "volume=50\nvolume\n", 100, true},
                      FileCase{"ANulByte", std::string("volume=5\0\n", 10), 100, true},
                      FileCase{"TooLong", std::string(5000, '#'), 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be read (here a folder in its place) is ignored with one
// line; so is a folder that cannot be made when saving.
TEST_F(SettingsFileTest, UnreadableOrUnwritableIsSaidInOneLine) {
    fs::create_directories(Path());
    std::string complaint;
    EXPECT_EQ(SettingsFile(Path()).Load(complaint).volume, 100);
    EXPECT_EQ(complaint.find("cannot read the settings file " + Path()), 0u) << complaint;
    EXPECT_EQ(complaint.find('\n'), std::string::npos);
    std::ofstream(dir_.path() + "/file") << "x";
    SettingsFile under(dir_.path() + "/file/jube/settings");
    EXPECT_FALSE(under.Save(Settings{10}, complaint));
    EXPECT_EQ(complaint.find("cannot write the settings file"), 0u) << complaint;
}

// Something in the file's place that is not a file (a named pipe nobody
// writes to) is passed over at once with one line: the start never waits
// on it.
TEST_F(SettingsFileTest, ANamedPipeInItsPlaceIsPassedOverAtOnce) {
    fs::create_directories(dir_.path() + "/config/jube");
    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    std::string complaint;
    auto volume = std::async(std::launch::async, [&] { return SettingsFile(Path()).Load(complaint).volume; });
    if (volume.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        ADD_FAILURE() << "the load waits on the pipe";
        // A writer that comes and goes lets the waiting load end.
        int fd = open(Path().c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        volume.wait();
        return;
    }
    EXPECT_EQ(volume.get(), 100);
    EXPECT_EQ(complaint.find("cannot read the settings file " + Path()), 0u) << complaint;
    EXPECT_NE(complaint.find("it is ignored"), std::string::npos) << complaint;
    EXPECT_EQ(complaint.find('\n'), std::string::npos);
}

// Two runs that keep their settings at the same moment: each save puts a
// whole file of its own in place, so neither fails for the other, a reader
// meanwhile never finds a damaged file, and no file is left beside it.
TEST_F(SettingsFileTest, WritersAtOnceEachPutAWholeFileInPlace) {
    SettingsFile file(Path());
    std::string complaint;
    ASSERT_TRUE(file.Save(Settings{5}, complaint)) << complaint;
    std::atomic<bool> go{false};
    std::atomic<int> failed{0};
    std::string why;
    auto writer = [&](int volume) {
        SettingsFile mine(Path());
        std::string said;
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 400; ++i)
            if (!mine.Save(Settings{volume}, said)) {
                if (!failed++) why = said;
            }
    };
    std::thread a(writer, 5), b(writer, 100);
    go.store(true);
    int damaged = 0;
    std::string seen;
    for (int i = 0; i < 400; ++i) {
        std::string said;
        const int v = file.Load(said).volume;
        if (!said.empty() || (v != 5 && v != 100)) {
            if (!damaged++) seen = said;
        }
    }
    a.join();
    b.join();
    EXPECT_EQ(failed.load(), 0) << why;
    EXPECT_EQ(damaged, 0) << seen;
    const int last = file.Load(complaint).volume;
    EXPECT_TRUE(last == 5 || last == 100) << last;
    EXPECT_EQ(complaint, "");
    EXPECT_EQ(Names(), std::vector<std::string>{"settings"}) << "a temporary file was left";
}

// Where the file lives: $XDG_CONFIG_HOME/jube/, else ~/.config/jube/; a
// relative XDG_CONFIG_HOME counts for nothing.
TEST(SettingsPathTest, FollowsXdgConfigHomeThenHome) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    struct Case { const char* xdg; const char* home; const char* path; };
    const Case cases[] = {
        {"/x/config", "/home/u", "/x/config/jube/settings"},
        {nullptr, "/home/u", "/home/u/.config/jube/settings"},
        {"relative", "/home/u", "/home/u/.config/jube/settings"},
        {"", "/home/u", "/home/u/.config/jube/settings"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        if (c.xdg) setenv("XDG_CONFIG_HOME", c.xdg, 1); else unsetenv("XDG_CONFIG_HOME");
        if (c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
        EXPECT_EQ(SettingsPath(), c.path) << (c.xdg ? c.xdg : "(none)");
    }
    if (xdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (home) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
#endif
