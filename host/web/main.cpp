// jube in a web page: the editor on the page's clock, with the canvas, the
// page's keyboard and mouse and Web Audio; or, for tests, on the headless
// host's virtual clock with a script (--script), its screenshots and state.
#include <emscripten.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "args.h"
#include "core/entry.h"
#include "host_main.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "outputs.h"
#include "page.h"
#include "script.h"
#include "virtual_host.h"
#include "web_host.h"

namespace {

// Where the page keeps the program: its pattern file is /app/jube.BFT.
constexpr char kProgramPath[] = "/app/jube";
constexpr int kLimitStatus = 124;
// A scripted run gives the browser the processor every this many frames.
constexpr uint64_t kFramesBetweenYields = 64;

const char kUsage[] =
    "usage: jube [--script FILE [--shot FILE.png] [--state FILE] [--limit FRAMES]] [--clock 10|8] [--] [BANK] [-n] [-p] [-e]\n";

// The headless host's options that the page takes.
std::string TakeOption(const std::string& name, const std::string& value, HeadlessOptions& r) {
    if (name == "--script") r.script = value;
    else if (name == "--shot") r.shot = value;
    else if (name == "--state") r.state = value;
    else if (name == "--clock") {
        if (value != "10" && value != "8") return "--clock takes 10 or 8, not '" + value + "'";
        r.clock8MHz = value == "8";
    } else if (name == "--limit") {
        const char* end = value.data() + value.size();
        auto res = std::from_chars(value.data(), end, r.limitFrames);
        if (res.ec != std::errc() || res.ptr != end || r.limitFrames == 0)
            return "--limit takes a number of frames, not '" + value + "'";
        r.limitSet = true;
    }
    return {};
}

int RunLive(EditorArgs& args) {
    WebHost host;
    gWebHost = &host;
    SetKitHost(&host);
    int status = JubeMain(args.argc(), args.argv());
    std::fflush(stdout);
    SetKitHost(nullptr);
    gWebHost = nullptr;
    return status;
}

// As jube-headless runs: the same virtual clock, script and outputs.
int RunScripted(const HeadlessOptions& o, EditorArgs& args) {
    std::vector<ScriptCommand> script;
    ScriptError e;
    if (!LoadScript(o.script, script, e)) {
        if (e.line) std::fprintf(stderr, "jube: %s:%d: %s\n", o.script.c_str(), e.line, e.message.c_str());
        else std::fprintf(stderr, "jube: %s: %s\n", o.script.c_str(), e.message.c_str());
        return 2;
    }
    SetCalendarClock(VirtualCalendarTime);
    RunOutputs outputs(o);
    if (!outputs.Open()) return 1;
    VirtualHost host(std::move(script), o.limitSet ? o.limitFrames : 0);
    outputs.Attach(host);
    // Now and then the page gets the processor back and the canvas the screen.
    host.onRetrace = [&, feed = host.onRetrace] {
        feed();
        if (host.frames() % kFramesBetweenYields == 0) {
            if (!host.limitReached()) ShowScreen();
            emscripten_sleep(0);
        }
    };
    // The canvas ends showing what the screenshot of the run's end holds.
    host.onLimit = [&, finish = host.onLimit] {
        finish();
        ShowScreen();
    };
    SetKitHost(&host);
    int status = JubeMain(args.argc(), args.argv());
    std::fflush(stdout);
    SetKitHost(nullptr);
    if (!host.limitReached()) ShowScreen();
    if (!outputs.Finish()) return 1;
    return host.limitReached() ? kLimitStatus : status;
}

int Run(int argc, char** argv) {
    HeadlessOptions o;
    HostCommandLine cl{"jube", kUsage, {"--script", "--shot", "--state", "--limit", "--clock"},
                       [&o](const std::string& name, const std::string& value) { return TakeOption(name, value, o); }};
    if (int status = TakeHostOptions(argc, argv, cl, o.editorWords); status >= 0) return status;
    EditorArgs args;
    if (!BuildEditorArgsOrComplain("jube", kProgramPath, o.editorWords, args)) return 1;
    gMachine.reset(MachineKind::Pc98, o.clock8MHz);
    PoolReset(kDefaultPoolBytes);
    return o.script.empty() ? RunLive(args) : RunScripted(o, args);
}

}  // namespace

int main(int argc, char** argv) {
    int status = Run(argc, argv);
    jube_ended(status);
    return status;
}
