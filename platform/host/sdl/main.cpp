// jube: the editor in a window, with sound from the audio device and input
// from the mouse and keyboard.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "args.h"
#include "clock.h"
#include "core/entry.h"
#include "host.h"
#include "host_main.h"
#include "kit.h"
#include "machine.h"
#include "options.h"
#include "script.h"
#include "window.h"
#include "window_host.h"

namespace {

const WindowHost* gHost = nullptr;

// While recording, the calendar runs on retraces from the headless host's
// epoch, so that a replay draws the same random values.
int64_t RecordedCalendarTime() {
    uint64_t frames = gHost ? gHost->frames() : 0;
    return kVirtualEpoch + int64_t(frames * RetracePeriodTicks() / gMachine.clock_hz());
}

// SDL falls back to drivers that show nothing when there is no display; those
// only count when asked for by name.
bool OpenDisplay() {
    bool named = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "jube: no display to open a window on (DISPLAY is not set); "
                             "jube-headless runs the editor without one\n");
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "jube: no display to open a window on (%s)\n", SDL_GetError());
        return false;
    }
    std::string driver = SDL_GetCurrentVideoDriver();
    if (!named && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        std::fprintf(stderr, "jube: no display to open a window on (only SDL's '%s' driver)\n", driver.c_str());
        SDL_Quit();
        return false;
    }
    return true;
}

int Run(const WindowOptions& o, EditorArgs& args) {
    Window window;
    std::string error;
    if (!window.Open(o.scale, error)) {
        std::fprintf(stderr, "jube: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    ScriptWriter record;
    if (!o.record.empty() && !record.Open(o.record)) {
        std::fprintf(stderr, "jube: cannot write the record '%s'\n", o.record.c_str());
        return 1;
    }
    WindowHost host(window, o.record.empty() ? nullptr : &record);
    if (!o.record.empty()) {
        gHost = &host;
        SetCalendarClock(RecordedCalendarTime);
    }
    MachineClock clock;
    if (!clock.Start(error)) std::fprintf(stderr, "jube: no sound (%s); the editor runs without it\n", error.c_str());
    SetKitHost(&host);
    int status = JubeMain(args.argc(), args.argv());
    std::fflush(stdout);
    SetKitHost(nullptr);
    clock.Stop();
    SetCalendarClock(nullptr);
    gHost = nullptr;
    if (!o.record.empty() && !record.Close()) {
        std::fprintf(stderr, "jube: the record '%s' could not be written in full\n", o.record.c_str());
        if (status == 0) status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    WindowOptions o;
    if (int status = ParseWindowOptions(argc, argv, o); status >= 0) return status;
    EditorArgs args;
    if (!BuildEditorArgsOrComplain("jube", HostExecutablePath(), o.editorWords, args)) return 1;

    // SIGTERM ends the editor through its shut-down (CatchEndSignals); closing
    // the window is the editor's question, not SDL's quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that brings the window to the front is the editor's too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!OpenDisplay()) return 1;
    gMachine.reset(MachineKind::Pc98, o.clock8MHz);
    PoolReset(kDefaultPoolBytes);
    CatchEndSignals();
    int status = Run(o, args);
    SDL_Quit();
    return status;
}
