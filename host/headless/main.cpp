// jube-headless: the editor on a virtual clock, with input from a script and
// screenshots, sound and the bank written to files.
#include <cstdio>

#include "args.h"
#include "core/entry.h"
#include "kit_host.h"
#include "host_main.h"
#include "kit.h"
#include "machine.h"
#include "options.h"
#include "outputs.h"
#include "platform/kit/file_fault.h"
#include "platform/kit/pool_fault.h"
#include "script.h"
#include "virtual_host.h"

// VirtualHost::Retrace exits with the same 124 when the editor outstays its shut-down frames, so
// the two must agree.
constexpr int kLimitStatus = 124;

// The faults of --fail, counted from the editor's start.
static void ArmFaults(const std::vector<FaultOption>& faults) {
    // Old faults and counts go first, so that N is counted from this point.
    FileFaultsClear();
    FileCallCountsClear();
    PoolFailAlloc(0);
    PoolAllocCountClear();
    for (const FaultOption& f : faults) {
        if (f.kind == "open") FileFailOpen(f.n);
        else if (f.kind == "read") FileFailRead(f.n);
        else if (f.kind == "write") FileFailWrite(f.n);
        else if (f.kind == "close") FileFailClose(f.n);
        else if (f.kind == "create") FileFailCreate(f.n);
        else if (f.kind == "rename") FileFailRename(f.n);
        else if (f.kind == "delete") FileFailDelete(f.n);
        else if (f.kind == "alloc") PoolFailAlloc(f.n);
    }
}

int main(int argc, char** argv) {
    HeadlessOptions o;
    // 0 is an exit status too, after --help, so the test is for -1 and not for zero.
    if (int status = ParseHeadlessOptions(argc, argv, o); status >= 0) return status;

    std::vector<ScriptCommand> script;
    if (!o.script.empty()) {
        ScriptError e;
        if (!LoadScript(o.script, script, e)) {
            if (e.line) std::fprintf(stderr, "jube-headless: %s:%d: %s\n", o.script.c_str(), e.line, e.message.c_str());
            else std::fprintf(stderr, "jube-headless: %s: %s\n", o.script.c_str(), e.message.c_str());
            return 2;
        }
    }

    // The editor finds its pattern file beside `jube`, which lies beside us.
    EditorArgs args;
    if (!BuildEditorArgsOrComplain("jube-headless", BesideHost("jube"), o.editorWords, args)) return 1;

    gMachine.reset(o.machine, o.clock8MHz);
    // A pool of 0 bytes is a valid request, so poolSet and not the size tells whether --pool was
    // given.
    PoolReset(o.poolSet ? o.poolBytes : kDefaultPoolBytes);
    ArmFaults(o.faults);
    SetCalendarClock(VirtualCalendarTime);

    // RunOutputs keeps a reference to o, and Attach gives the host callbacks that point to
    // outputs; both must outlive the editor's run.
    RunOutputs outputs(o);
    if (!outputs.Open()) return 1;
    VirtualHost host(std::move(script), o.limitSet ? o.limitFrames : 0);
    outputs.Attach(host);
    SetKitHost(&host);
    CatchEndSignals();

    int status = JubeMain(args.argc(), args.argv());
    std::fflush(stdout);
    SetKitHost(nullptr);
    // When the limit was reached, Finish has already run and just repeats its result here. A
    // failed output gives 1, ahead of both the limit's 124 and the editor's own status.
    if (!outputs.Finish()) return 1;
    return host.limitReached() ? kLimitStatus : status;
}
