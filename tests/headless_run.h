#pragma once
// What end-to-end tests share for running a host: shell quoting, and one
// run in a directory with its stdout and stderr caught in files there.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

// Runs `command` in `dir` with no input, its output in out.txt and
// err.txt there; the exit status (-1 when it did not exit) and both texts.
inline Result RunIn(const std::filesystem::path& dir, const std::string& command) {
    std::string cmd = "cd " + Quoted(dir.string()) + " && " + command + " >out.txt 2>err.txt </dev/null";
    int raw = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = scratch::ReadFile(dir / "out.txt");
    r.err = scratch::ReadFile(dir / "err.txt");
    return r;
}

}  // namespace headless_run
