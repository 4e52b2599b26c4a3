#pragma once
// What permission tests share: running as a user that file modes bind. Root
// reads and writes every file whatever its mode, so when the suite runs as
// root (as CI does) the test's commands and checks run in a forked child that
// has given up root for nobody:nogroup (setgroups, setgid, setuid) first;
// as any other user they run as that user. The files a test makes are
// handed to that user before the child starts.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "tests/scratch.h"

namespace unprivileged {

struct User {
    uid_t uid;
    gid_t gid;
};

// nobody:nogroup, or the numbers they have on Debian.
inline User Nobody() {
    User u{65534, 65534};
    if (const passwd* p = getpwnam("nobody")) u = {p->pw_uid, p->pw_gid};
    if (const group* g = getgrnam("nogroup")) u.gid = g->gr_gid;
    return u;
}

// Whether the checks run as another user than the test's own: as root.
inline bool Dropping() { return geteuid() == 0; }

// In a child: root given up for good, so that a failed step ends the child.
// The user is looked up before the fork: the child calls no more than it must.
inline void DropRoot(const User& u) {
    if (!Dropping()) return;
    if (setgroups(0, nullptr) != 0 || setgid(u.gid) != 0 || setuid(u.uid) != 0) _exit(125);
    if (setuid(0) == 0) _exit(125);  // root could be taken back
}

// The path and everything below it belong to the user the checks run as.
inline void HandOver(const std::filesystem::path& path) {
    if (!Dropping()) return;
    const User u = Nobody();
    std::error_code ignored;
    if (lchown(path.c_str(), u.uid, u.gid) != 0) return;
    if (std::filesystem::is_directory(path, ignored) && !std::filesystem::is_symlink(path, ignored))
        for (const auto& e : std::filesystem::recursive_directory_iterator(path, ignored))
            if (lchown(e.path().c_str(), u.uid, u.gid) != 0) continue;
}

// Starts `sh -c command` as that user without waiting for it: its process id.
inline pid_t Start(const std::string& command) {
    const User u = Nobody();
    pid_t pid = fork();
    if (pid == 0) {
        DropRoot(u);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The exit status of a command started so; -1 when it did not exit.
inline int Wait(pid_t pid) {
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `check` in a forked child as that user: its result (0-124) is the
// child's exit status; -1 when the child did not exit.
inline int Run(const std::function<int()>& check) {
    const User u = Nobody();
    pid_t pid = fork();
    if (pid == 0) {
        DropRoot(u);
        _exit(check());
    }
    return Wait(pid);
}

// The bytes of a file whatever its mode: root reads any file; another user,
// its owner, gives itself read permission for the read and puts the mode back.
inline std::string ReadAnyway(const std::filesystem::path& path) {
    struct stat st;
    if (geteuid() == 0 || stat(path.c_str(), &st) != 0 || (st.st_mode & S_IRUSR)) return scratch::ReadFile(path);
    if (chmod(path.c_str(), st.st_mode | S_IRUSR) != 0) return "";
    std::string bytes = scratch::ReadFile(path);
    return chmod(path.c_str(), st.st_mode & 07777) == 0 ? bytes : "";
}

// `sh -c command` as that user, waited for: its exit status.
inline int System(const std::string& command) { return Wait(Start(command)); }

}  // namespace unprivileged
