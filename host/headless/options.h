#pragma once
// The headless host's own command-line options.
#include <cstdint>
#include <string>
#include <vector>

#include "machine.h"

// A fault the kit is to make: the n-th call of a kind from the start fails.
struct FaultOption {
    std::string kind;  // open read write close create rename delete alloc
    int n;
};

struct HeadlessOptions {
    std::string script, shot, wav, beeperLog, state;
    int volume = 100;  // the WAV file's level, percent
    MachineKind machine = MachineKind::Pc98;
    bool clock8MHz = false;
    bool poolSet = false;
    uint32_t poolBytes = 0;
    bool limitSet = false;
    uint64_t limitFrames = 0;
    std::vector<FaultOption> faults;
    std::vector<std::string> editorWords;  // what follows for the editor, UTF-8
};

// Takes the host options off the command line. Returns -1 when the run goes
// on; otherwise the exit status (0 after --help, 2 after a message about a
// wrong option on standard error).
int ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& o);
