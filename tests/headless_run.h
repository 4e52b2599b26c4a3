#pragma once
// What end-to-end tests share for running a host: shell quoting, one run in
// a directory with its stdout and stderr caught in files there, and a run of
// the headless host on a script.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scratch.h"

namespace headless_run {

// `s` as one shell word, in single quotes.
inline std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Result {
    int status = -1;
    std::string out, err;
};

// The exit status that std::system's result tells, -1 when the command did
// not exit.
inline int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

// Runs `command` in `dir` with no input, its output in out.txt and
// err.txt there; the exit status (-1 when it did not exit) and both texts.
inline Result RunIn(const std::filesystem::path& dir, const std::string& command) {
    std::string cmd = "cd " + Quoted(dir.string()) + " && " + command + " >out.txt 2>err.txt </dev/null";
    Result r;
    r.status = ExitStatus(std::system(cmd.c_str()));
    r.out = scratch::ReadFile(dir / "out.txt");
    r.err = scratch::ReadFile(dir / "err.txt");
    return r;
}

// The host at `host` run in `dir` on `script` (written to script.txt there)
// with these words after --script, each one shell word; `environment` goes
// before the command (for example "TZ=UTC ").
inline Result RunScript(const std::filesystem::path& dir, const std::string& host, const std::string& script,
                        const std::vector<std::string>& words, const std::string& environment = "") {
    scratch::WriteFile(dir / "script.txt", script);
    std::string cmd = environment + Quoted(host) + " --script script.txt";
    for (const std::string& w : words) cmd += " " + Quoted(w);
    return RunIn(dir, cmd);
}

}  // namespace headless_run
