// The program's entry: banner, machine check, command line, start-up, the
// editor, shut-down.
#include "core/entry.h"

#include "core/events.h"
#include "core/main_loop.h"
#include "core/program_state.h"
#include "core/startup.h"
#include "kit.h"

// Turns away the wrong machine with 10 or 11, and a refused command line with 1, before StartUp,
// so those exits skip ShutDown. A failed StartUp still goes through ShutDown after a key and
// returns 0, as a normal run does; MainLoop's own result is dropped.
int JubeMain(int argc, char** argv) {
    ResetProgramState();

    PutDosString("\r\njube95 (Ver 0.16)  made by the JUBE team\r\n");
    int flags = DetectMachine();
    if (flags & kMachineAt) {
        PutDosString("\r\nInvalid machine. This program for PC9801.\r\n");
        return 10;
    }
    if (!(flags & kMachinePc98)) {
        PutDosString("\r\nUnknown machine. This program for PC9801.\r\n");
        return 11;
    }
    PutDosString("for PC9801 seriese.\r\n");
    if (ParseCommandLine(argc, argv) != 0) return 1;
    if (StartUp() != 0) {
        PutDosString("\r\n<hit any key>\r\n");
        WaitForKey();
        ShutDown();
        return 0;
    }
    ShowFirstScreen();
    MainLoop();
    ShutDown();
    return 0;
}
