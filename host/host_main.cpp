/*
 * Splits a command line between the host and the editor, and turns end signals into a quit
 * request. TakeHostOptions knows the syntax and the host's option names; what a value means is
 * left to the callback cl.take, which may use ParseVolume.
 */
#include "host_main.h"

#include <charconv>

#include <csignal>
#include <cstdio>

#include "kit.h"
#include "kit_host.h"

namespace {

// Runs as a signal handler, where stdio and allocation are off limits, so it sets the flag and no
// more.
void RequestQuit(int) { QuitRequest = 1; }

int Wrong(const char* program, const std::string& what) {
    std::fprintf(stderr, "%s: %s (see --help)\n", program, what.c_str());
    return 2;
}

}  // namespace

const char kEditorUsage[] =
    "the editor's words:\n"
    "  BANK            the bank file to open (a new bank when there is none)\n"
    "  -n              the grey palette for monochrome panels\n"
    "  -p              play the current effect after every change\n"
    "  -e              the editor's texts in English: its messages, title and\n"
    "                  version window, and its start-up errors on standard\n"
    "                  output, which then name the pattern file\n"
    "keys that take changes back and put them back:\n"
    "  Ctrl+Z          take back the last change to the bank\n"
    "  Ctrl+Y, Ctrl+Shift+Z   put back the change taken back last\n";

int TakeHostOptions(int argc, char** argv, const HostCommandLine& cl, std::vector<std::string>& editorWords) {
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string w = argv[i];
        // Words with a single dash, such as -n, go to the editor even between host options.
        if (!options || w.rfind("--", 0) != 0) {
            editorWords.push_back(w);
            continue;
        }
        if (w == "--") { options = false; continue; }
        if (w == "--help") {
            std::fputs(cl.usage, stdout);
            std::fputs(kEditorUsage, stdout);
            return 0;
        }
        size_t eq = w.find('=');
        // For "--volume=50" eq is 8, giving "--volume" and "50". Without '=' eq is npos and substr
        // takes the whole word.
        std::string name = w.substr(0, eq), value;
        bool known = false;
        for (const std::string& n : cl.options) known |= n == name;
        if (!known) return Wrong(cl.program, "unknown option '" + name + "'");
        if (eq != std::string::npos) value = w.substr(eq + 1);
        else if (i + 1 < argc) value = argv[++i];
        // Catches both "--name=" and a name that ends the line. A separate value is taken as it
        // stands, even if it begins with dashes.
        if (value.empty()) return Wrong(cl.program, "option '" + name + "' needs a value");
        std::string problem = cl.take(name, value);
        if (!problem.empty()) return Wrong(cl.program, problem);
    }
    return -1;
}

bool ParseVolume(const std::string& value, int& percent) {
    const char* end = value.data() + value.size();
    int v = -1;
    auto r = std::from_chars(value.data(), end, v);
    // percent keeps its old value when the text is refused.
    if (r.ec != std::errc() || r.ptr != end || v < 0 || v > 100) return false;
    percent = v;
    return true;
}

void CatchEndSignals() {
    // The zeroed flags leave out SA_RESTART, so a blocking system call can return early with EINTR
    // when the signal comes.
    struct sigaction sa {};
    sa.sa_handler = RequestQuit;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
