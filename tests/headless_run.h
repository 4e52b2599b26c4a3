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

// The shell command that runs `command` in `dir` with no input, its output
// in out.txt and err.txt there.
inline std::string InDir(const std::filesystem::path& dir, const std::string& command) {
    return "cd " + Quoted(dir.string()) + " && " + command + " >out.txt 2>err.txt </dev/null";
}

// What a command run so gave: its exit status and both texts.
inline Result Ended(const std::filesystem::path& dir, int status) {
    return {status, scratch::ReadFile(dir / "out.txt"), scratch::ReadFile(dir / "err.txt")};
}

// Runs `command` in `dir` with no input, its output in out.txt and
// err.txt there; the exit status (-1 when it did not exit) and both texts.
inline Result RunIn(const std::filesystem::path& dir, const std::string& command) {
    return Ended(dir, ExitStatus(std::system(InDir(dir, command).c_str())));
}

// The host at `host` on script.txt with these words after --script, each one
// shell word; `environment` goes before it (for example "TZ=UTC ").
inline std::string ScriptCommand(const std::string& host, const std::vector<std::string>& words,
                                 const std::string& environment = "") {
    std::string cmd = environment + Quoted(host) + " --script script.txt";
    for (const std::string& w : words) cmd += " " + Quoted(w);
    return cmd;
}

// The host at `host` run in `dir` on `script` (written to script.txt there)
// with these words after --script.
inline Result RunScript(const std::filesystem::path& dir, const std::string& host, const std::string& script,
                        const std::vector<std::string>& words, const std::string& environment = "") {
    scratch::WriteFile(dir / "script.txt", script);
    return RunIn(dir, ScriptCommand(host, words, environment));
}

}  // namespace headless_run
