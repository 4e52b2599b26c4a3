// jube: the editor in a window, with sound from the audio device and input
// from the mouse and keyboard.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "args.h"
#include "clock.h"
#include "core/entry.h"
#include "kit_host.h"
#include "host_main.h"
#include "kit.h"
#include "machine.h"
#include "options.h"
#include "script.h"
#include "settings.h"
#include "window.h"
#include "window_host.h"

namespace {

constexpr int kVolumeStep = 10;  // percent a volume key changes

const WindowHost* gHost = nullptr;

// While recording, the calendar runs on retraces from the headless host's
// epoch, so that a replay draws the same random values.
int64_t RecordedCalendarTime() {
    uint64_t frames = gHost ? gHost->frames() : 0;
    return kVirtualEpoch + int64_t(frames * RetracePeriodTicks() / gMachine.clock_hz());
}

// The video drivers that the environment names a display for, so that a
// display that cannot be reached fails alone: SDL tries neither the others
// (whose libraries print their own complaints) nor the drivers that show
// nothing. A Wayland display counts when its socket is there. Empty when
// there is none; `why` then says so.
std::string DisplayDrivers(std::string& why) {
    std::string drivers;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (x && *x) drivers = "x11";
    if (w && *w) {
        std::string socket = *w == '/' ? std::string(w) : std::string(dir ? dir : "") + "/" + w;
        if ((*w == '/' || (dir && *dir)) && access(socket.c_str(), F_OK) == 0)
            drivers += drivers.empty() ? "wayland" : ",wayland";
    }
    why = "DISPLAY is not set";
    if (w && *w) why += std::string(", and WAYLAND_DISPLAY '") + w + "' has no socket";
    return drivers;
}

bool OpenDisplay() {
    // A driver asked for by name is the user's choice; an empty name asks for
    // none (SDL would take it for a choice and may open a window nobody sees).
    if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && !*d) unsetenv("SDL_VIDEODRIVER");
    if (!std::getenv("SDL_VIDEODRIVER")) {
        std::string why, drivers = DisplayDrivers(why);
        if (drivers.empty()) {
            std::fprintf(stderr, "jube: no display to open a window on (%s); jube-headless runs the editor without one\n",
                         why.c_str());
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* x = std::getenv("DISPLAY");
        std::string where = x && *x ? std::string("DISPLAY '") + x + "': " : "";
        std::fprintf(stderr, "jube: no display to open a window on (%s%s)\n", where.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

int Run(const WindowOptions& o, EditorArgs& args) {
    Window window;
    std::string error, note;
    if (!window.Open(o.scale, error, &note)) {
        std::fprintf(stderr, "jube: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    if (!note.empty()) std::fprintf(stderr, "jube: %s\n", note.c_str());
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
    host.UseClock(&clock);
    // The volume: this run's from the command line, else the one kept.
    SettingsFile file(SettingsPath());
    std::string complaint;
    Settings settings = file.Load(complaint);
    if (!complaint.empty()) std::fprintf(stderr, "jube: %s\n", complaint.c_str());
    int volume = o.volume >= 0 ? o.volume : settings.volume;
    clock.SetVolume(volume);
    bool toldUnsaved = false;
    host.onVolume = [&](int steps) {
        volume = std::clamp(volume + steps * kVolumeStep, 0, 100);
        clock.SetVolume(volume);
        settings.volume = volume;
        if (!file.Save(settings, complaint) && !toldUnsaved) {
            std::fprintf(stderr, "jube: %s\n", complaint.c_str());
            toldUnsaved = true;
        }
        return volume;
    };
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
