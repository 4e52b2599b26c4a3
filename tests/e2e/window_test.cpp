// The window host under Xvfb: real X input sent with xdotool, the window's
// pixels read from the X server's own framebuffer file, and compared with
// what the headless host shows for the same input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/child_process.h"
#include "tests/e2e/sound_server.h"
#include "tests/pictures.h"
#include "tests/sounds.h"
#include "tests/scratch.h"

#ifdef JUBE_HAVE_X11
#include <X11/Xlib.h>
#endif
#ifdef JUBE_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBuild = JUBE_BUILD_DIR;

using child_process::Child;
using child_process::OnPath;
using scratch::ReadFile;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// ---- Pictures ----------------------------------------------------------------

using pictures::Image;

// A PNG file as a picture; false when it could not be read.
bool ReadPng(const fs::path& path, Image& img) {
    img = pictures::ReadPng(path.string());
    return !img.rgb.empty();
}

// A rectangle of the X server's screen, from the XWD file that Xvfb keeps
// its framebuffer in (-fbdir): a big-endian header, a colour map, then rows
// of 32-bit pixels in the server's byte order.
bool ReadScreen(const fs::path& xwd, int x0, int y0, int w, int h, Image& img) {
    std::string d = ReadFile(xwd);
    auto field = [&d](int i) {
        const auto* b = reinterpret_cast<const uint8_t*>(d.data()) + 4 * i;
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    };
    if (d.size() < 100) return false;
    uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
    uint32_t bpp = field(11), stride = field(12), ncolors = field(19);
    if (bpp != 32 || x0 < 0 || y0 < 0 || uint32_t(x0 + w) > width || uint32_t(y0 + h) > height) return false;
    size_t base = headerSize + size_t(ncolors) * 12;
    if (d.size() < base + size_t(stride) * height) return false;
    img.w = w;
    img.h = h;
    img.rgb.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* b = reinterpret_cast<const uint8_t*>(d.data()) + base + size_t(y0 + y) * stride + size_t(x0 + x) * 4;
            uint8_t* p = &img.rgb[(size_t(y) * w + x) * 3];
            // The pixel holds blue, green and red in its low three bytes, in the server's order.
            p[0] = byteOrder == 0 ? b[2] : b[1];
            p[1] = byteOrder == 0 ? b[1] : b[2];
            p[2] = byteOrder == 0 ? b[0] : b[3];
        }
    return true;
}

struct Box { int x = 0, y = 0, w = 0, h = 0; };

// How the window should look: the 640 x 400 screen at the largest whole
// scale that fits, centred, black around it. Empty when it does. Pixels in
// `skip` (the host's cursor, where it shows) are not compared.
std::string CompareWindow(const Image& window, const Image& screen, Box skip = {}) {
    int s = std::max(1, std::min(window.w / 640, window.h / 400));
    int ox = (window.w - 640 * s) / 2, oy = (window.h - 400 * s) / 2;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < window.h; ++y)
        for (int x = 0; x < window.w; ++x) {
            if (x >= skip.x && y >= skip.y && x < skip.x + skip.w && y < skip.y + skip.h) continue;
            int sx = x - ox, sy = y - oy;
            bool inside = sx >= 0 && sy >= 0 && sx < 640 * s && sy < 400 * s;
            uint32_t want = inside ? screen.rgb32(sx / s, sy / s) : 0;
            if (window.rgb32(x, y) == want) continue;
            if (!wrong++) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "window pixel (%d, %d) is %06X, not %06X", x, y, window.rgb32(x, y), want);
                first = buf;
            }
        }
    return wrong ? first + " (" + std::to_string(wrong) + " pixels differ)" : "";
}

// ---- Processes -----------------------------------------------------------------

std::string FindTool(const std::string& tool) {
    for (const char* d : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((d + tool).c_str(), X_OK) == 0) return d + tool;
    return tool;
}

// ---- The fixture ---------------------------------------------------------------

struct Geometry { unsigned long id = 0; int x = 0, y = 0, w = 0, h = 0; };

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBuild + "/jube")) GTEST_SKIP() << "jube was not built (no SDL2)";
        if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        dir_ = fs::temp_directory_path() / ("jube_window_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "fb");
        xvfb_ = std::make_unique<Child>();
        display_ = child_process::StartXServer(*xvfb_, FindTool("Xvfb"),
                                               {"-screen", "0", screen_ + "x24", "-fbdir", (dir_ / "fb").string(),
                                                "-nolisten", "tcp", "-noreset"},
                                               dir_, dir_ / "xvfb.log");
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start: " << ReadFile(dir_ / "xvfb.log");
    }
    void TearDown() override {
        jube_.reset();
        if (xvfb_) xvfb_->Stop();
        xvfb_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // xdotool with our display; its standard output.
    std::string Xdo(const std::string& args) {
        std::string cmd = "DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null";
        std::string out;
        if (FILE* f = popen(cmd.c_str(), "r")) {
            char buf[256];
            while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
            pclose(f);
        }
        return out;
    }

    void StartJube(const std::vector<std::string>& args, const std::string& audio = "dummy",
                   const std::vector<std::string>& moreEnv = {}) {
        std::vector<std::string> argv{kBuild + "/jube"};
        argv.insert(argv.end(), args.begin(), args.end());
        // The user's settings are never read or written: the test's own folder.
        std::vector<std::string> env{"DISPLAY=" + display_, "SDL_AUDIODRIVER=" + audio, "WAYLAND_DISPLAY",
                                     "XDG_CONFIG_HOME=" + (dir_ / "config").string()};
        env.insert(env.end(), moreEnv.begin(), moreEnv.end());
        jube_ = std::make_unique<Child>();
        jube_->Start(argv, dir_, env, dir_ / "jube.log");
    }

    // The window of the running jube, once it is mapped. SDL maps a first
    // window and replaces it by another as it makes the renderer; the
    // program's banner comes after that, so the window found then stays.
    Geometry FindWindow() {
        Geometry g;
        for (int i = 0; i < 200 && ReadFile(dir_ / "jube.log").find("jube95") == std::string::npos; ++i)
            std::this_thread::sleep_for(50ms);
        for (int i = 0; i < 200 && !g.id; ++i) {
            std::string ids = Xdo("search --onlyvisible --pid " + std::to_string(jube_->pid()));
            if (!ids.empty()) g.id = std::stoul(ids);
            else std::this_thread::sleep_for(50ms);
        }
        if (g.id) Measure(g);
        return g;
    }
    void Measure(Geometry& g) {
        std::istringstream shell(Xdo("getwindowgeometry --shell " + std::to_string(g.id)));
        for (std::string l; std::getline(shell, l);) {
            int v = std::atoi(l.c_str() + l.find('=') + 1);
            if (l.rfind("X=", 0) == 0) g.x = v;
            if (l.rfind("Y=", 0) == 0) g.y = v;
            if (l.rfind("WIDTH=", 0) == 0) g.w = v;
            if (l.rfind("HEIGHT=", 0) == 0) g.h = v;
        }
    }
    std::string WhyNoWindow() {
        return "no window on " + display_ + "\njube: " + ReadFile(dir_ / "jube.log") + "Xvfb: " + ReadFile(dir_ / "xvfb.log");
    }
    bool CaptureWindow(const Geometry& g, Image& img) {
        return ReadScreen(dir_ / "fb" / "Xvfb_screen0", g.x, g.y, g.w, g.h, img);
    }
    // Waits until the window shows `screen`; the last difference otherwise.
    std::string WaitForPicture(const Geometry& g, const Image& screen, Box skip = {}) {
        std::string diff = "no picture";
        for (int i = 0; i < 100; ++i) {
            Image img;
            if (CaptureWindow(g, img) && (diff = CompareWindow(img, screen, skip)).empty()) return "";
            std::this_thread::sleep_for(50ms);
        }
        return diff;
    }
    // Waits until the window's picture stays the same for half a second.
    bool CaptureSettled(const Geometry& g, Image& img) {
        Image last;
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(500ms);
            if (!CaptureWindow(g, img)) return false;
            if (img.rgb == last.rgb) return true;
            last = img;
        }
        return false;
    }

    // The headless host's screenshot after this script.
    Image HeadlessShot(const std::string& script) {
        std::ofstream(dir_ / "headless.txt") << script;
        Child h;
        h.Start({kBuild + "/jube-headless", "--script", "headless.txt"}, dir_, {}, dir_ / "headless.log");
        EXPECT_EQ(h.Wait(60s), 0) << ReadFile(dir_ / "headless.log");
        Image img;
        EXPECT_TRUE(ReadPng(dir_ / "headless.png", img));
        return img;
    }

#ifdef JUBE_HAVE_XFIXES
    // Whether the X server's cursor shows any pixel where its pointer is,
    // waited for up to 5 s to become `want`; nothing when it cannot be told.
    std::optional<bool> WaitForCursor(bool want) {
        Display* d = XOpenDisplay(display_.c_str());
        if (!d) return std::nullopt;
        std::optional<bool> shown;
        int event, error;
        for (int i = 0; i < 100 && shown != want && XFixesQueryExtension(d, &event, &error); ++i) {
            if (i) std::this_thread::sleep_for(50ms);
            if (XFixesCursorImage* c = XFixesGetCursorImage(d)) {
                bool any = false;
                for (int p = 0; p < c->width * c->height; ++p) any |= (c->pixels[p] >> 24) != 0;
                shown = any;
                XFree(c);
            }
        }
        XCloseDisplay(d);
        return shown;
    }
#endif

    // ESC brings up the quit question once the editor has taken it; 'y'
    // answers it.
    std::optional<int> EndWithEscape() {
        Xdo("key Escape");
        std::this_thread::sleep_for(500ms);
        Xdo("key y");
        return jube_->Wait(10s);
    }

    // TWO.JUB: effect 1 a single value of 1000 Hz, effect 2 forty values of
    // 1100 Hz (about 200 ms).
    void WriteTwoEffects() {
        std::string bank = ";\r\n;\r\n;\r\n;\r\n;\r\n1000\r\n0\r\n";
        for (int i = 0; i < 40; ++i) bank += "1100\r\n";
        bank += "0\r\n";
        std::ofstream(dir_ / "TWO.JUB", std::ios::binary) << bank;
    }
    // A bank of one effect a tone, each 255 values (1.275 s) of it.
    void WriteToneBank(const std::string& name, const std::vector<int>& tones) {
        std::string bank = ";\r\n; tones\r\n;\r\n;\r\n;\r\n";
        for (size_t e = 0; e < tones.size(); ++e) {
            bank += ";\r\n; No." + std::to_string(e + 1) + "\r\n;\r\n";
            for (int i = 0; i < 255; ++i) bank += std::to_string(tones[e]) + "\r\n";
            bank += "0\r\n\r\n";
        }
        std::ofstream(dir_ / name, std::ios::binary) << bank;
    }
    // jube on `bank` with its sound through `server`, its window in `g`; the
    // buffer latency of its stream in µs once its sound reaches the server,
    // -1 if it does not.
    long StartThroughServer(const sound::Server& server, const std::string& bank, Geometry& g) {
        StartJube({bank}, "pulseaudio", {"PULSE_SERVER=" + server.Address()});
        g = FindWindow();
        long stream = -1;
        for (int i = 0; g.id && i < 100 && stream < 0; ++i, std::this_thread::sleep_for(50ms))
            stream = server.LatencyUs("sink-inputs", "Buffer Latency");
        return stream;
    }
    // What a tone may take from its key to the server's monitor: the host's
    // own (one 256-frame buffer and the player's 8 ticks), the server's for
    // jube's stream and for the recording (and its 5 ms pieces), and the time
    // the key took to send.
    static double ToneBound(const sound::Server& server, long stream, double sendingMs) {
        const long sink = server.LatencyUs("sink-inputs", "Sink Latency");
        const long record = server.LatencyUs("source-outputs", "Buffer Latency") +
                            server.LatencyUs("source-outputs", "Source Latency");
        return 5.34 + 8.0 + double(stream + sink + record) / 1000 + 5.0 + sendingMs;
    }

    // The window's title once it is `want`; the last one seen otherwise.
    std::string WaitForTitle(const Geometry& g, const std::string& want) {
        std::string title;
        for (int i = 0; i < 100; ++i, std::this_thread::sleep_for(50ms)) {
            title = Xdo("getwindowname " + std::to_string(g.id));
            if (!title.empty() && title.back() == '\n') title.pop_back();
            if (title == want) break;
        }
        return title;
    }

    fs::path dir_;
    std::string display_;
    std::string screen_ = "2600x1400";  // the X server's screen
    std::unique_ptr<Child> jube_, xvfb_;
};

// ---- Tests ---------------------------------------------------------------------

// An X display number that no server has.
std::string UnusedDisplay() {
    for (int n = 990;; --n)
        if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return ":" + std::to_string(n);
}

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> env;  // NAME=VALUE sets, NAME unsets
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class WindowHostNoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// No display, or one that cannot be reached: one line, whatever SDL's other
// video drivers would have said, and exit status 1.
TEST_P(WindowHostNoDisplay, SaysSoOnOneLineAndExitsWithStatus1) {
    if (!fs::exists(kBuild + "/jube")) GTEST_SKIP() << "jube was not built (no SDL2)";
    fs::path dir = fs::temp_directory_path() / ("jube_nodisplay_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::string> env{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"};
    for (const std::string& e : GetParam().env) env.push_back(e == "DISPLAY=unused" ? "DISPLAY=" + UnusedDisplay() : e);
    Child c;
    c.Start({kBuild + "/jube"}, dir, env, dir / "log");
    EXPECT_EQ(c.Wait(10s), 1);
    std::vector<std::string> lines = Lines(ReadFile(dir / "log"));
    ASSERT_EQ(lines.size(), 1u) << ReadFile(dir / "log");
    EXPECT_EQ(lines[0].rfind("jube: no display to open a window on (", 0), 0u) << lines[0];
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, WindowHostNoDisplay,
    ::testing::Values(NoDisplayCase{"NoneNamed", {}},
                      NoDisplayCase{"XDisplayWithNoServer", {"DISPLAY=unused"}},
                      NoDisplayCase{"WaylandDisplayWithNoSocket", {"WAYLAND_DISPLAY=jube-no-such-socket"}},
                      NoDisplayCase{"EmptyVideoDriverIsNoChoice", {"SDL_VIDEODRIVER="}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PictureCase {
    const char* name;
    int scale;
    int resizeW, resizeH;  // 0: the window as the scale made it
    int mouseX, mouseY;    // screen pixel the pointer is moved to
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class WindowPictureTest : public WindowTest, public ::testing::WithParamInterface<PictureCase> {};

// The pointer is moved with the X server's own pointer to a screen pixel as
// the window maps it; the editor draws its pointer there, the host's cursor
// stays hidden, and the window shows exactly the headless host's picture;
// so it does when ESC brings up the quit question, which `y` answers.
TEST_P(WindowPictureTest, ShowsTheHeadlessPictureScaledAndCentred) {
    const PictureCase& c = GetParam();
    StartJube({"--scale", std::to_string(c.scale)});
    Geometry g = FindWindow();
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    std::string id = std::to_string(g.id);
    Xdo("windowmove " + id + " 0 0");
    if (c.resizeW) Xdo("windowsize " + id + " " + std::to_string(c.resizeW) + " " + std::to_string(c.resizeH));
    int wantW = c.resizeW ? c.resizeW : 640 * c.scale, wantH = c.resizeW ? c.resizeH : 400 * c.scale;
    for (int i = 0; i < 100; ++i) {
        Measure(g);
        if (g.x == 0 && g.y == 0 && g.w == wantW && g.h == wantH) break;
        std::this_thread::sleep_for(50ms);
    }
    int s = std::max(1, std::min(g.w / 640, g.h / 400));
    ASSERT_EQ(s, c.resizeW ? std::min(c.resizeW / 640, c.resizeH / 400) : c.scale)
        << "window at " << g.x << "," << g.y << " size " << g.w << "x" << g.h;
    int ox = (g.w - 640 * s) / 2, oy = (g.h - 400 * s) / 2;
    Xdo("mousemove --window " + id + " " + std::to_string(ox + c.mouseX * s + s / 2) + " " +
        std::to_string(oy + c.mouseY * s + s / 2));

    std::string move = "move " + std::to_string(c.mouseX) + " " + std::to_string(c.mouseY) + "\nwait 10\n";
    Image screen = HeadlessShot(move + "shot headless.png\nclose\nclose\n");
    EXPECT_EQ(WaitForPicture(g, screen), "");
#ifdef JUBE_HAVE_XFIXES
    EXPECT_EQ(WaitForCursor(false), false) << "the host's cursor shows over the picture";
#endif
    Xdo("key Escape");
    Image question = HeadlessShot(move + "key ESC\nwait 10\nshot headless.png\nclose\n");
    EXPECT_EQ(WaitForPicture(g, question), "") << "the quit question";
    Xdo("key y");
    EXPECT_EQ(jube_->Wait(10s), 0) << ReadFile(dir_ / "jube.log");
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowPictureTest,
                         ::testing::Values(PictureCase{"Scale1", 1, 0, 0, 100, 60},
                                           PictureCase{"Scale2", 2, 0, 0, 320, 200},
                                           PictureCase{"Scale3BottomRight", 3, 0, 0, 633, 393},
                                           PictureCase{"Resized1500x950", 2, 1500, 950, 5, 7},
                                           PictureCase{"Resized2000x1300", 2, 2000, 1300, 600, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef JUBE_HAVE_XFIXES
// The host's cursor shows over the black around the picture only, also when
// the window changes size under a pointer that stays put; the editor's
// pointer then goes to the screen pixel under the host's.
TEST_F(WindowTest, CursorHidesOverThePictureOnlyAsTheWindowChangesSize) {
    StartJube({"--scale", "1"});
    Geometry g = FindWindow();
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    std::string id = std::to_string(g.id);
    Xdo("windowmove --sync " + id + " 0 0");
    Measure(g);
    // The host's pointer is at (20, 20) of the window, then at (1000, 600).
    struct Step { std::string xdo; int w, h; bool shown; int x, y; Box cursor; };
    const Box at20{0, 0, 48, 48}, at1000{980, 580, 48, 48};
    const Step steps[] = {
        {"mousemove --window " + id + " 20 20", 640, 400, false, 20, 20, {}},  // scale 1 at (0, 0)
        {"windowsize " + id + " 2000 1300", 2000, 1300, true, 0, 0, at20},     // scale 3 at (40, 50): on the black
        {"mousemove --window " + id + " 1000 600", 2000, 1300, false, 320, 183, {}},
        {"windowsize " + id + " 1100 700", 1100, 700, true, 639, 399, at1000}, // scale 1 at (230, 150)
        {"windowsize " + id + " 2000 1300", 2000, 1300, false, 320, 183, {}},
    };
    for (const Step& s : steps) {
        Xdo(s.xdo);
        for (int i = 0; i < 100 && (g.w != s.w || g.h != s.h); ++i, std::this_thread::sleep_for(50ms)) Measure(g);
        ASSERT_EQ(g.w * 10000 + g.h, s.w * 10000 + s.h) << "after " << s.xdo;
        EXPECT_EQ(WaitForCursor(s.shown), s.shown) << "after " << s.xdo;
        Image screen = HeadlessShot("move " + std::to_string(s.x) + " " + std::to_string(s.y) +
                                    "\nwait 10\nshot headless.png\nclose\nclose\n");
        EXPECT_EQ(WaitForPicture(g, screen, s.cursor), "") << "after " << s.xdo;
    }
    EXPECT_EQ(EndWithEscape(), 0) << ReadFile(dir_ / "jube.log");
}
#endif

// Input typed into the window is recorded as the script commands the key
// mapping gives; the headless host replays the record to the same screen.
TEST_F(WindowTest, RecordReplaysInTheHeadlessHostToTheSameScreen) {
    StartJube({"--scale", "2", "--record", "session.txt"});
    Geometry g = FindWindow();
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    std::string id = std::to_string(g.id);
    Xdo("mousemove --window " + id + " 201 101");
    Xdo("click 1");
    Xdo("click 3");
    struct Typed { const char* keys; std::vector<std::string> lines; };
    const Typed typed[] = {
        {"a", {"key a"}},
        {"shift+b", {"hold shift", "key B shift", "release shift"}},
        {"Caps_Lock c Caps_Lock", {"key C"}},
        {"F1 F10", {"key F1", "key F10"}},
        {"Next Prior Home End", {"key ROLLUP", "key ROLLDOWN", "key HOME", "key HELP"}},
        {"alt+Left", {"hold grph", "key LEFT grph", "release grph"}},
        {"alt+shift+b", {"hold grph", "hold shift", "key B shift grph", "release shift", "release grph"}},
        {"Caps_Lock alt+c Caps_Lock", {"hold grph", "key C grph", "release grph"}},
        {"ctrl+d", {"hold ctrl", "key d ctrl", "release ctrl"}},
        {"Pause", {"key STOP"}},
        {"ctrl+Break", {"hold ctrl", "key STOP ctrl", "release ctrl"}},
        {"space Return Tab BackSpace Delete Insert", {"key SPACE", "key RETURN", "key TAB", "key BS", "key DEL", "key INS"}},
        {"Up Down Left Right", {"key UP", "key DOWN", "key LEFT", "key RIGHT"}},
    };
    for (const Typed& t : typed) Xdo(std::string("key ") + t.keys);
    Xdo("mousemove --window " + id + " 901 601");
    Image window;
    ASSERT_TRUE(CaptureSettled(g, window));
    EXPECT_EQ(EndWithEscape(), 0) << ReadFile(dir_ / "jube.log");

    // What was recorded, without the waits between.
    std::vector<std::string> got, want{"move 100 50", "down left", "up left", "down right", "up right"};
    for (const Typed& t : typed) want.insert(want.end(), t.lines.begin(), t.lines.end());
    want.insert(want.end(), {"move 450 300", "key ESC", "key y"});
    std::string record = ReadFile(dir_ / "session.txt");
    for (const std::string& l : Lines(record))
        if (l.rfind("wait ", 0) != 0 && l.rfind("#", 0) != 0) got.push_back(l);
    // The pointer may have entered the window before the first move.
    while (!got.empty() && got.front() != want.front() && got.front().rfind("move ", 0) == 0) got.erase(got.begin());
    EXPECT_EQ(got, want) << record;

    // The replay, with a screenshot where the window was captured.
    std::vector<std::string> lines = Lines(record);
    auto esc = std::find(lines.rbegin(), lines.rend(), "key ESC");
    ASSERT_NE(esc, lines.rend()) << record;
    lines.erase(esc.base() - 1, lines.end());
    lines.push_back("shot headless.png");
    std::string script;
    for (const std::string& l : lines) script += l + "\n";
    Image replay = HeadlessShot(script + "close\nclose\n");
    EXPECT_EQ(CompareWindow(window, replay), "");
}

#ifdef JUBE_HAVE_X11
// What a window manager sends when the user closes a window.
void SendClose(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_NE(d, nullptr);
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    XCloseDisplay(d);
}

// A key pressed and released on the window, sent at once: xdotool takes tens
// of milliseconds to start on a busy machine.
class KeySender {
public:
    KeySender(const std::string& display, unsigned long window) : d_(XOpenDisplay(display.c_str())), w_(window) {}
    ~KeySender() { if (d_) XCloseDisplay(d_); }
    bool ok() const { return d_ != nullptr; }
    void Send(const char* keysym) {
        XEvent e;
        std::memset(&e, 0, sizeof e);
        e.xkey.display = d_;
        e.xkey.window = w_;
        e.xkey.root = DefaultRootWindow(d_);
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(d_, XStringToKeysym(keysym));
        for (int type : {KeyPress, KeyRelease}) {
            e.type = type;
            e.xkey.time = CurrentTime;
            XSendEvent(d_, w_, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        XFlush(d_);
    }

private:
    Display* d_;
    unsigned long w_;
};

// Another window over the lower half of the picture goes away while the
// picture changes (a key chooses another effect, which is drawn over a few
// retraces), at several moments of the drawing: each time the half
// uncovered is drawn again, and the window shows the headless host's
// picture.
TEST_F(WindowTest, APartUncoveredWhileThePictureChangesIsDrawnAgain) {
    WriteTwoEffects();
    StartJube({"--scale", "1", "TWO.JUB"});
    Geometry g = FindWindow();
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    std::string id = std::to_string(g.id);
    Xdo("windowmove --sync " + id + " 0 0");
    Xdo("mousemove --window " + id + " 300 100");
    Measure(g);
    ASSERT_EQ(g.w * 10000 + g.h, 640 * 10000 + 400);
    // The editor's screen with effect 2 chosen, then effect 1 again.
    Image chosen[2];
    for (int k = 0; k < 2; ++k) {
        std::ofstream(dir_ / "headless.txt")
            << "move 300 100\nkey 2\nwait 30\n" << (k ? "key 1\nwait 30\n" : "") << "shot headless.png\nclose\nclose\n";
        Child h;
        h.Start({kBuild + "/jube-headless", "--script", "headless.txt", "TWO.JUB"}, dir_, {}, dir_ / "headless.log");
        ASSERT_EQ(h.Wait(60s), 0) << ReadFile(dir_ / "headless.log");
        ASSERT_TRUE(ReadPng(dir_ / "headless.png", chosen[k]));
    }
    Display* d = XOpenDisplay(display_.c_str());
    ASSERT_NE(d, nullptr);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = WhitePixel(d, DefaultScreen(d));
    ::Window cover = XCreateWindow(d, DefaultRootWindow(d), g.x, g.y + 200, 640, 200, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    KeySender sender(display_, g.id);
    ASSERT_TRUE(sender.ok());
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("uncovered " + std::to_string(10 * k) + " ms after the key");
        XMapRaised(d, cover);
        XSync(d, False);
        Image img;
        for (int i = 0; i < 100 && !(CaptureWindow(g, img) && img.rgb32(10, 300) == 0xFFFFFF); ++i)
            std::this_thread::sleep_for(20ms);
        ASSERT_EQ(img.rgb32(10, 300), 0xFFFFFFu) << "the covering window did not show";
        sender.Send(k % 2 ? "1" : "2");
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * k));
        XUnmapWindow(d, cover);
        XSync(d, False);
        EXPECT_EQ(WaitForPicture(g, chosen[k % 2]), "");
    }
    XDestroyWindow(d, cover);
    XCloseDisplay(d);
    EXPECT_EQ(EndWithEscape(), 0) << ReadFile(dir_ / "jube.log");
}
#endif

// Closing the window asks the editor to close: its main screen asks the quit
// question, and a second close answers it; the editor shuts down normally.
// The closes are recorded as `close` lines, and the headless host's replay
// ends the same way. Without an audio device the editor runs on and says so once.
TEST_F(WindowTest, ClosingTheWindowAsksAndClosingAgainAnswers) {
#ifndef JUBE_HAVE_X11
    GTEST_SKIP() << "built without Xlib to send the close message";
#else
    StartJube({"--record", "session.txt", "SOUNDS.JUB"}, "none");
    Geometry g = FindWindow();
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    // The title follows the bank the editor has, once it has read its command line.
    std::string title;
    for (int i = 0; i < 100 && title != "jube - SOUNDS.JUB\n"; ++i, std::this_thread::sleep_for(50ms))
        title = Xdo("getwindowname " + std::to_string(g.id));
    EXPECT_EQ(title, "jube - SOUNDS.JUB\n");
    SendClose(display_, g.id);
    EXPECT_EQ(jube_->Wait(2s), std::nullopt) << "the first close ended the editor without asking";
    SendClose(display_, g.id);
    std::optional<int> status = jube_->Wait(10s);
    std::string log = ReadFile(dir_ / "jube.log");
    EXPECT_EQ(status, 0) << log;
    std::vector<std::string> input;
    for (const std::string& l : Lines(ReadFile(dir_ / "session.txt")))
        if (l.rfind("wait ", 0) != 0 && l.rfind("#", 0) != 0 && l.rfind("move ", 0) != 0) input.push_back(l);
    EXPECT_EQ(input, (std::vector<std::string>{"close", "close"}));
    int noSound = 0;
    for (const std::string& l : Lines(log)) noSound += l.find("jube: no sound") != std::string::npos;
    EXPECT_EQ(noSound, 1) << log;

    Child replay;
    replay.Start({kBuild + "/jube-headless", "--script", "session.txt", "--", "SOUNDS.JUB"}, dir_, {},
                 dir_ / "replay.log");
    EXPECT_EQ(replay.Wait(60s), 0) << ReadFile(dir_ / "replay.log");
#endif
}

// The editor in the window with real input: a key chooses an effect and it
// sounds on the audio device (SDL's disk driver writes what it plays); two
// clicks in the graph draw a stroke into it. The recorded session replayed
// in the headless host gives the same picture and the stroke's exact values.
TEST_F(WindowTest, AKeyPlaysAnEffectAndAStrokeChangesItAsTheHeadlessHostDoes) {
    WriteTwoEffects();
    StartJube({"--scale", "1", "--record", "session.txt", "TWO.JUB"}, "disk");
    Geometry g = FindWindow();
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    std::string id = std::to_string(g.id);
    Xdo("windowmove --sync " + id + " 0 0");
    Measure(g);
    ASSERT_EQ(g.w * 10000 + g.h, 640 * 10000 + 400);
    auto moveTo = [&](int x, int y) {
        Xdo("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(200ms);
    };
    auto press = [&](int x, int y) {
        moveTo(x, y);
        Xdo("mousedown 1");
        std::this_thread::sleep_for(150ms);
        Xdo("mouseup 1");
        std::this_thread::sleep_for(150ms);
    };
    moveTo(600, 30);
    std::this_thread::sleep_for(300ms);
    size_t silentUpTo = fs::file_size(dir_ / "sdlaudio.raw");
    Xdo("key 2");
    std::this_thread::sleep_for(600ms);
    press(2 * 1 + 123, 256 - 100);  // position 1, level 100
    press(2 * 5 + 123, 256 - 60);   // position 5, level 60
    moveTo(600, 30);
    Image window;
    ASSERT_TRUE(CaptureSettled(g, window));
    Xdo("key Escape");
    std::this_thread::sleep_for(500ms);
    Xdo("key y");
    EXPECT_EQ(jube_->Wait(10s), 0) << ReadFile(dir_ / "jube.log");

    // Silence before the key; then effect 2's 40 values of 1100 Hz, about
    // 200 ms, as the counter's divisor 2234 gives the tone.
    std::string raw = ReadFile(dir_ / "sdlaudio.raw");
    std::vector<int16_t> s(raw.size() / 2);
    std::memcpy(s.data(), raw.data(), s.size() * 2);
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > 2000) first = std::min(first, i), last = i;
    ASSERT_LT(first, s.size()) << "nothing sounded";
    EXPECT_GE(first, silentUpTo / 2) << "it sounded before the key";
    EXPECT_NEAR(double(last - first) / 48000, 0.2, 0.03);
    int crossings = 0;
    for (size_t i = first + 1; i <= last; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings / 2.0 / (double(last - first) / 48000), 2457600.0 / 2234, 30);

    // The replay up to the ESC: the same picture, and effect 2 rewritten.
    std::vector<std::string> lines = Lines(ReadFile(dir_ / "session.txt"));
    auto esc = std::find(lines.rbegin(), lines.rend(), "key ESC");
    ASSERT_NE(esc, lines.rend()) << ReadFile(dir_ / "session.txt");
    std::string script;
    for (auto l = lines.begin(); l != esc.base() - 1; ++l) script += *l + "\n";
    std::ofstream(dir_ / "replay.txt") << script << "shot replay.png\nkey ESC\nwait 5\nkey y\n";
    Child replay;
    replay.Start({kBuild + "/jube-headless", "--script", "replay.txt", "--state", "replay.json", "TWO.JUB"}, dir_, {},
                 dir_ / "replay.log");
    EXPECT_EQ(replay.Wait(60s), 0) << ReadFile(dir_ / "replay.log");
    Image headless;
    ASSERT_TRUE(ReadPng(dir_ / "replay.png", headless));
    EXPECT_EQ(CompareWindow(window, headless), "");
    std::string state = ReadFile(dir_ / "replay.json");
    std::string want = "[2560, 1664, 1024, 704, 448";
    for (int i = 5; i < 40; ++i) want += ", 1100";
    EXPECT_NE(state.find("\"slots\": [[1000], " + want + "]"), std::string::npos) << state;
    EXPECT_NE(state.find("\"currentEffect\": 1"), std::string::npos) << state;
}

// The window's sound through a real sound server of the test's own (a
// PulseAudio null sink): key 1 plays the current effect of 1000 Hz; key 2
// chooses the effect of 1500 Hz (sounding it before it is drawn), SPACE
// plays it again; the sink's monitor is recorded. Each tone arrives at its
// pitch and within the latency measured for it: the
// host's own (one 256-frame buffer and the player's 8 ticks), the server's
// for jube's stream and for the recording (and its 5 ms pieces), and the
// time the key took to send.
TEST_F(WindowTest, TonesReachARealSoundServerAtTheirPitchAndInTime) {
#ifndef JUBE_HAVE_X11
    GTEST_SKIP() << "built without Xlib to send the keys";
#else
    sound::Server server;
    std::string why;
    if (!server.Start(dir_, why)) GTEST_SKIP() << "no sound server could start here: " << why;
    const int tones[] = {1000, 1500};
    WriteToneBank("TONES.JUB", {tones[0], tones[1]});
    sound::Recording recording;
    ASSERT_TRUE(recording.Start(server, dir_ / "parec.log")) << ReadFile(dir_ / "parec.log");
    Geometry g;
    const long stream = StartThroughServer(server, "TONES.JUB", g);
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    ASSERT_GE(stream, 0) << "jube's sound did not reach the server: " << ReadFile(dir_ / "jube.log");
    std::this_thread::sleep_for(500ms);  // the title and the first screen are up
    KeySender sender(display_, g.id);
    ASSERT_TRUE(sender.ok());
    // The server's latencies, read while jube's stream is there.
    const double latency = ToneBound(server, stream, 0);
    struct Key { sound::Clock::time_point sent, done; size_t from; int hz; };
    std::vector<Key> keys;
    const std::pair<const char*, int> typed[] = {{"1", 0}, {"2", 1}, {"space", 1}};
    for (const auto& [k, effect] : typed) {
        Key key;
        key.hz = tones[effect];
        key.from = recording.Samples();
        key.sent = sound::Clock::now();
        sender.Send(k);
        key.done = sound::Clock::now();
        keys.push_back(key);
        std::this_thread::sleep_for(1600ms);
    }
    recording.Finish();
    Xdo("key Escape");
    Xdo("key y");
    EXPECT_EQ(jube_->Wait(10s), 0) << ReadFile(dir_ / "jube.log");

    const std::vector<int16_t>& s = recording.samples();
    using ms = std::chrono::duration<double, std::milli>;
    for (size_t t = 0; t < keys.size(); ++t) {
        size_t onset = sound::Onset(s, keys[t].from);
        ASSERT_NE(onset, std::string::npos) << "no tone " << keys[t].hz << " arrived";
        sound::Pitch pitch = sound::MeasurePitch(s, onset, onset + size_t(1.2 * sound::kRate));
        double delay = ms(recording.ArrivalOf(onset) - keys[t].sent).count();
        const double sending = ms(keys[t].done - keys[t].sent).count();
        double bound = latency + sending;
        std::printf("tone %d Hz: %.2f Hz over %.2f s, %d dropouts; key to the monitor %.1f ms "
                    "(bound %.1f: stream %.1f, sending %.1f)\n",
                    keys[t].hz, pitch.hz, pitch.seconds, pitch.dropouts, delay, bound, stream / 1000.0, sending);
        EXPECT_NEAR(pitch.hz, keys[t].hz, keys[t].hz * 0.01);
        EXPECT_GT(pitch.seconds, 0.2) << "too little of the tone without a dropout";
        EXPECT_GT(delay, 0);
        EXPECT_LE(delay, bound);
    }
#endif
}


// The voluntary context switches of jube's audio thread (SDL names it
// "SDLAudioP" and the device's number); -1 when there is none.
long AudioThreadSwitches(pid_t pid) {
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        if (ReadFile(task.path() / "comm").rfind("SDLAudioP", 0) != 0) continue;
        for (const std::string& l : Lines(ReadFile(task.path() / "status")))
            if (l.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(l.c_str() + l.find(':') + 1);
    }
    return -1;
}

// After a long silence the audio device rests: its thread sleeps, and the
// stream gets nothing. The first tone after it, from a key that plays the
// current effect, still reaches the sound server's monitor at its pitch and
// within the bound of a tone on a running stream (as above).
TEST_F(WindowTest, TheFirstToneAfterALongSilenceArrivesInTime) {
#ifndef JUBE_HAVE_X11
    GTEST_SKIP() << "built without Xlib to send the keys";
#else
    sound::Server server;
    std::string why;
    if (!server.Start(dir_, why)) GTEST_SKIP() << "no sound server could start here: " << why;
    WriteToneBank("TONE.JUB", {1000});
    sound::Recording recording;
    ASSERT_TRUE(recording.Start(server, dir_ / "parec.log")) << ReadFile(dir_ / "parec.log");
    Geometry g;
    const long stream = StartThroughServer(server, "TONE.JUB", g);
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    ASSERT_GE(stream, 0) << "jube's sound did not reach the server: " << ReadFile(dir_ / "jube.log");
    // Silent half a second, the device rests: its thread no longer wakes.
    long switches = AudioThreadSwitches(jube_->pid()), last = -2;
    for (int i = 0; i < 50 && switches != last; ++i) {
        last = switches;
        std::this_thread::sleep_for(200ms);
        switches = AudioThreadSwitches(jube_->pid());
    }
    ASSERT_GE(switches, 0) << "no audio thread";
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(AudioThreadSwitches(jube_->pid()), switches) << "the audio thread woke in the silence";

    // The server's latencies, read while jube's stream is there.
    const double latency = ToneBound(server, stream, 0);
    KeySender sender(display_, g.id);
    ASSERT_TRUE(sender.ok());
    size_t from = recording.Samples();
    auto sent = sound::Clock::now();
    sender.Send("space");
    auto done = sound::Clock::now();
    std::this_thread::sleep_for(1500ms);
    recording.Finish();
    Xdo("key Escape");
    Xdo("key y");
    EXPECT_EQ(jube_->Wait(10s), 0) << ReadFile(dir_ / "jube.log");

    using ms = std::chrono::duration<double, std::milli>;
    const std::vector<int16_t>& s = recording.samples();
    size_t onset = sound::Onset(s, from);
    ASSERT_NE(onset, std::string::npos) << "no tone arrived";
    sound::Pitch pitch = sound::MeasurePitch(s, onset, onset + size_t(1.2 * sound::kRate));
    double delay = ms(recording.ArrivalOf(onset) - sent).count();
    double bound = latency + ms(done - sent).count();
    std::printf("after %.1f s of silence: %.2f Hz over %.2f s, %d dropouts; key to the monitor %.1f ms (bound %.1f)\n",
                3.0, pitch.hz, pitch.seconds, pitch.dropouts, delay, bound);
    EXPECT_NEAR(pitch.hz, 1000, 10);
    EXPECT_GT(pitch.seconds, 0.2) << "too little of the tone without a dropout";
    EXPECT_GT(delay, 0);
    EXPECT_LE(delay, bound);
#endif
}

// ---- The window on common screens ------------------------------------------

struct FitCase {
    const char* name;
    int w, h;   // the X server's screen
    int scale;  // the largest whole scale whose window fits it
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class WindowFitTest : public WindowTest, public ::testing::WithParamInterface<FitCase> {
protected:
    WindowFitTest() { screen_ = std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h); }
};

// Without --scale the window opens whole on the screen at the largest whole
// scale that fits it; --scale 9 is reduced to that scale, and one line on
// standard error says so.
TEST_P(WindowFitTest, OpensWholeAtTheLargestScaleThatFits) {
    const FitCase& c = GetParam();
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"--scale", "9"}}) {
        StartJube(args);
        Geometry g = FindWindow();
        ASSERT_NE(g.id, 0u) << WhyNoWindow();
        for (int i = 0; i < 100 && (g.w != 640 * c.scale || g.h != 400 * c.scale); ++i, std::this_thread::sleep_for(50ms))
            Measure(g);
        std::string at = std::to_string(g.w) + "x" + std::to_string(g.h) + " at " + std::to_string(g.x) + "," +
                         std::to_string(g.y) + (args.empty() ? "" : " with --scale 9");
        EXPECT_EQ(g.w, 640 * c.scale) << at;
        EXPECT_EQ(g.h, 400 * c.scale) << at;
        EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w <= c.w && g.y + g.h <= c.h) << at;
        EXPECT_EQ(EndWithEscape(), 0) << ReadFile(dir_ / "jube.log");
        std::vector<std::string> said;
        for (const std::string& l : Lines(ReadFile(dir_ / "jube.log")))
            if (l.rfind("jube: ", 0) == 0) said.push_back(l);
        if (args.empty()) {
            EXPECT_TRUE(said.empty()) << said.front();
        } else {
            ASSERT_EQ(said.size(), 1u) << ReadFile(dir_ / "jube.log");
            EXPECT_NE(said[0].find("--scale 9 does not fit"), std::string::npos) << said[0];
            EXPECT_NE(said[0].find("at scale " + std::to_string(c.scale)), std::string::npos) << said[0];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowFitTest,
                         ::testing::Values(FitCase{"Screen1024x768", 1024, 768, 1},
                                           FitCase{"Screen1366x768", 1366, 768, 1},
                                           FitCase{"Screen1920x1080", 1920, 1080, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The title marks the bank's name while it has unsaved changes: not at the
// start, after a stroke, and no longer once the bank is saved.
TEST_F(WindowTest, TitleMarksTheBankWhileItHasUnsavedChanges) {
    fs::copy_file(fs::path(JUBE_SOURCE_DIR) / "examples" / "demo.JUB", dir_ / "demo.JUB");
    StartJube({"--scale", "1", "demo.JUB"});
    Geometry g = FindWindow();
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    std::string id = std::to_string(g.id);
    Xdo("windowmove --sync " + id + " 0 0");
    Measure(g);
    auto click = [&](int x, int y) {
        Xdo("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(150ms);
        Xdo("click 1");
        std::this_thread::sleep_for(250ms);
    };
    EXPECT_EQ(WaitForTitle(g, "jube - demo.JUB"), "jube - demo.JUB");
    click(200, 100);  // a stroke in the graph
    click(250, 120);
    EXPECT_EQ(WaitForTitle(g, "jube - demo.JUB*"), "jube - demo.JUB*");
    click(40, 224);  // the save button, then the dialog's first row
    click(90, 260);
    EXPECT_EQ(WaitForTitle(g, "jube - demo.JUB"), "jube - demo.JUB");
    EXPECT_TRUE(fs::exists(dir_ / "demo.BAK")) << "the bank was not saved";
    EXPECT_EQ(EndWithEscape(), 0) << ReadFile(dir_ / "jube.log");
}

// ---- The volume ---------------------------------------------------------------

// The root mean square of a tone's samples, its first and last 10 ms left out.
double ToneLevel(const std::vector<int16_t>& s) {
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > 500) first = std::min(first, i), last = i;
    if (first + 960 >= last) return 0;
    double sum = 0;
    for (size_t i = first + 480; i < last - 480; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(last - 960 - first));
}

// Ctrl+- and Ctrl+= change the volume a step without reaching the editor
// (the record holds only CTRL pressed and let go), the title shows the level
// for a while, and the level is kept in the settings file: the next run
// plays at it, its tone at half the level of the headless host's WAV file.
TEST_F(WindowTest, VolumeKeysSetTheLevelThatTheNextRunPlaysAt) {
    WriteTwoEffects();
    StartJube({"--scale", "1", "--record", "session.txt", "TWO.JUB"}, "none");
    Geometry g = FindWindow();
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    EXPECT_EQ(WaitForTitle(g, "jube - TWO.JUB"), "jube - TWO.JUB");
    for (const char* k : {"ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+minus", "ctrl+equal"})
        Xdo(std::string("key ") + k);
    EXPECT_EQ(WaitForTitle(g, "jube - TWO.JUB - volume 50%"), "jube - TWO.JUB - volume 50%");
    EXPECT_EQ(EndWithEscape(), 0) << ReadFile(dir_ / "jube.log");
    std::string kept = ReadFile(dir_ / "config" / "jube" / "settings");
    EXPECT_NE(kept.find("\nvolume=50\n"), std::string::npos) << kept;
    std::vector<std::string> input, want;
    for (const std::string& l : Lines(ReadFile(dir_ / "session.txt")))
        if (l.rfind("wait ", 0) != 0 && l.rfind("#", 0) != 0 && l.rfind("move ", 0) != 0) input.push_back(l);
    for (int i = 0; i < 7; ++i) want.insert(want.end(), {"hold ctrl", "release ctrl"});
    want.insert(want.end(), {"key ESC", "key y"});
    EXPECT_EQ(input, want);

    StartJube({"--scale", "1", "TWO.JUB"}, "disk");
    g = FindWindow();
    ASSERT_NE(g.id, 0u) << WhyNoWindow();
    std::this_thread::sleep_for(300ms);
    Xdo("key 2");
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(EndWithEscape(), 0) << ReadFile(dir_ / "jube.log");
    std::string raw = ReadFile(dir_ / "sdlaudio.raw");
    std::vector<int16_t> window(raw.size() / 2);
    std::memcpy(window.data(), raw.data(), window.size() * 2);

    std::ofstream(dir_ / "play.txt") << "key 2\nwait 30\nkey ESC\nwait 5\nkey y\n";
    Child h;
    h.Start({kBuild + "/jube-headless", "--script", "play.txt", "--wav", "full.wav", "TWO.JUB"}, dir_, {},
            dir_ / "headless.log");
    ASSERT_EQ(h.Wait(60s), 0) << ReadFile(dir_ / "headless.log");
    double full = ToneLevel(sounds::WavSamples(ReadFile(dir_ / "full.wav")));
    ASSERT_GT(full, 1000);
    EXPECT_NEAR(ToneLevel(window) / full, 0.5, 0.02);
}

// A settings file that is damaged, or that cannot be read, is passed over
// with one line on standard error; the editor starts as ever.
TEST_F(WindowTest, ADamagedOrUnreadableSettingsFileIsIgnoredWithOneLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"damaged", "volume=loud\n"},
        {"unreadable", nullptr},  // a folder where the file should be
    };
    for (const auto& [name, text] : cases) {
        fs::remove_all(dir_ / "config");
        fs::create_directories(dir_ / "config" / "jube");
        if (text) std::ofstream(dir_ / "config" / "jube" / "settings") << text;
        else fs::create_directories(dir_ / "config" / "jube" / "settings");
        StartJube({"--scale", "1"});
        Geometry g = FindWindow();
        ASSERT_NE(g.id, 0u) << name << ": " << WhyNoWindow();
        EXPECT_EQ(EndWithEscape(), 0) << name << ": " << ReadFile(dir_ / "jube.log");
        std::vector<std::string> said;
        for (const std::string& l : Lines(ReadFile(dir_ / "jube.log")))
            if (l.rfind("jube: ", 0) == 0) said.push_back(l);
        ASSERT_EQ(said.size(), 1u) << name << ": " << ReadFile(dir_ / "jube.log");
        EXPECT_NE(said[0].find("settings file"), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("it is ignored"), std::string::npos) << said[0];
        if (text) {
            EXPECT_EQ(ReadFile(dir_ / "config" / "jube" / "settings"), text) << "the damaged file was changed";
        }
    }
}

}  // namespace
