#pragma once
// What end-to-end tests share for the programs they start and leave running
// (an X server, the window host): a child process with its output in a log,
// waited for or stopped, and whether a tool is on the PATH.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace child_process {

// Whether an executable of this name lies in a folder of the PATH.
inline bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && access((d + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

// A child process, killed when the object goes if it is still running.
class Child {
public:
    // Runs argv[0] (a path) in `dir` with these environment words (NAME=VALUE
    // sets, a bare NAME takes the name away); standard output and error go
    // to `log`, and `passFd` becomes its fd 3.
    void Start(const std::vector<std::string>& argv, const std::filesystem::path& dir,
               const std::vector<std::string>& env, const std::filesystem::path& log, int passFd = -1) {
        pid_ = fork();
        if (pid_ != 0) return;
        if (chdir(dir.c_str()) != 0) _exit(127);
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        if (passFd >= 0) dup2(passFd, 3);
        for (const std::string& e : env) {
            size_t eq = e.find('=');
            if (eq == std::string::npos) unsetenv(e.c_str());
            else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        for (int i = passFd >= 0 ? 4 : 3; i < 256; ++i) close(i);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    pid_t pid() const { return pid_; }
    // The exit status (128 + the signal for a killed one), or nothing if it
    // is still running after `limit`.
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int st;
            if (pid_ > 0 && waitpid(pid_, &st, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            if (pid_ <= 0 || std::chrono::steady_clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Asks it to end (SIGTERM) and waits up to ten seconds: its exit status,
    // or -1 when it did not end (an X server takes away its lock file first).
    int Stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        return Wait(std::chrono::seconds(10)).value_or(-1);
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

// Starts the X server `xvfb` (a path) in `child` with these options, on a
// display it picks itself and writes to fd 3 once it accepts connections (a
// number chosen here could be answered by another test's server that took it
// a moment before): the display, ":N", or "" when none came within 30 s.
inline std::string StartXServer(Child& child, const std::string& xvfb, const std::vector<std::string>& options,
                                const std::filesystem::path& dir, const std::filesystem::path& log) {
    int ready[2];
    if (pipe(ready) != 0) return "";
    std::vector<std::string> argv = {xvfb, "-displayfd", "3"};
    argv.insert(argv.end(), options.begin(), options.end());
    child.Start(argv, dir, {}, log, ready[1]);
    close(ready[1]);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    while (c != '\n' && poll(&p, 1, 30000) == 1 && read(ready[0], &c, 1) == 1)
        if (c >= '0' && c <= '9') number += c;
    close(ready[0]);
    return c == '\n' && !number.empty() ? ":" + number : "";
}

}  // namespace child_process
