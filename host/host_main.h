#pragma once
// What the hosts' main() routines share: taking the host's own options off
// the command line, and the signals that end a run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The virtual calendar's start, 2000-01-01 00:00:00 UTC: the headless host's
// time, and the window host's while it records.
constexpr int64_t kVirtualEpoch = 946684800;

struct HostCommandLine {
    const char* program;                    // for messages: "PROGRAM: ..."
    const char* usage;                      // printed by --help
    std::vector<std::string> options;       // the option names, each taking a value
    // Takes one option; returns "" when done, else what is wrong with it.
    std::function<std::string(const std::string& name, const std::string& value)> take;
};

// What --help tells after a host's own options: the editor's words and the
// keys the editor adds to the original's.
extern const char kEditorUsage[];

// Host options come first, as `--name value` or `--name=value`; `--` ends
// them; every other word is left for the editor. Returns -1 when the run
// goes on, 0 after --help, 2 after a message about a wrong option.
int TakeHostOptions(int argc, char** argv, const HostCommandLine& cl, std::vector<std::string>& editorWords);

// A --volume value: a whole number 0-100 (the percent of the full level).
bool ParseVolume(const std::string& value, int& percent);

// SIGTERM and SIGHUP set QuitRequest, so the editor leaves through its shut-down.
void CatchEndSignals();
