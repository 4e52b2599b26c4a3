#pragma once
// The window host's own command-line options.
#include <string>
#include <vector>

struct WindowOptions {
    int scale = 0;  // 0: the largest that fits the screen
    bool clock8MHz = false;
    std::string record;
    int volume = -1;  // -1: as the settings file keeps it
    std::vector<std::string> editorWords;  // what follows for the editor, UTF-8
};

// Takes the host options off the command line. Returns -1 when the run goes
// on; otherwise the exit status (0 after --help, 2 after a message about a
// wrong option on standard error).
int ParseWindowOptions(int argc, char** argv, WindowOptions& o);
