/*
 * Finds, reads and writes the small text file that keeps the volume between runs. Load accepts a
 * file as a whole or not at all: one bad line brings back the defaults with a complaint. Save
 * writes a temporary file beside the real one and renames it over, so a reader meets either the
 * old settings or the new. An empty path stands for no place to keep them: Load then gives the
 * defaults silently, while Save fails.
 */
#include "settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMostBytes = 4096;  // a settings file is a few lines

bool Absolute(const char* p) { return p && *p == '/'; }

// Makes the folder `dir` and those above it that are missing, as 0700.
bool MakeFolders(const std::string& dir) {
    // Each prefix that ends before a slash, or at the end, is made in turn: "/a/b" makes "/a",
    // then "/a/b". Starting at 1 skips the root's slash.
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back when a plain file has the name, so stat decides whether a folder is
    // there.
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string SettingsPath() {
    // A relative XDG_CONFIG_HOME is no setting at all.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (Absolute(config)) return std::string(config) + "/jube/settings";
    const char* home = std::getenv("HOME");
    if (Absolute(home)) return std::string(home) + "/.config/jube/settings";
    return "";
}

Settings SettingsFile::Load(std::string& complaint) const {
    Settings s;
    if (path_.empty()) return s;
    auto unreadable = [&](const char* why) {
        complaint = "cannot read the settings file " + path_ + " (" + why + "); it is ignored";
        return s;
    };
    // Opened without waiting and read only when it is a file: a named pipe
    // in its place would hold up the start.
    int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // No file is the normal first run and draws no complaint.
    if (fd < 0) return errno == ENOENT ? s : unreadable(std::strerror(errno));
    struct stat st;
    // The open descriptor is examined, not the path, so what is checked is what gets read.
    const char* notFile = fstat(fd, &st) != 0 ? std::strerror(errno)
                          : S_ISDIR(st.st_mode) ? std::strerror(EISDIR)
                          : !S_ISREG(st.st_mode) ? "not a file"
                                                 : nullptr;
    // One byte more than the limit, so that too long a file shows: 4096 bytes pass, 4097 do not.
    std::string text(kMostBytes + 1, '\0');
    size_t n = 0;
    int error = 0;
    while (!notFile && n < text.size()) {
        ssize_t got = read(fd, text.data() + n, text.size() - n);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        n += size_t(got);
    }
    // Closed before any of the returns below; the errors were put aside first, as close may change
    // errno.
    close(fd);
    if (notFile) return unreadable(notFile);
    if (error) return unreadable(std::strerror(error));
    text.resize(n);
    auto damaged = [&](int line, const char* why) {
        complaint = "the settings file " + path_ + " is damaged (line " + std::to_string(line) + ": " + why +
                    "); it is ignored";
        // Fresh defaults, so a good volume line above the damage does not count.
        return Settings{};
    };
    if (n > kMostBytes) return damaged(1, "the file is too long");
    Settings read;
    int line = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // A last line without a newline counts too.
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.find('\0') != std::string::npos) return damaged(line, "a NUL byte");
        if (l.empty() || l[0] == '#') continue;
        // The first = splits the line, so a value may contain more of them; "=5" has no name and
        // is refused.
        size_t eq = l.find('=');
        if (eq == std::string::npos || eq == 0) return damaged(line, "not NAME=VALUE");
        std::string name = l.substr(0, eq), value = l.substr(eq + 1);
        if (name == "volume") {
            const char* last = value.data() + value.size();
            int v = -1;
            auto r = std::from_chars(value.data(), last, v);
            // Nothing may follow the digits: "50 " is damage, not 50. If the name appears twice,
            // the last value holds.
            if (r.ec != std::errc() || r.ptr != last || v < 0 || v > 100) return damaged(line, "volume is not 0-100");
            read.volume = v;
        }
        // Other names are a later version's: left alone.
    }
    return read;
}

bool SettingsFile::Save(const Settings& s, std::string& complaint) const {
    if (path_.empty()) {
        complaint = "cannot keep the settings: neither XDG_CONFIG_HOME nor HOME names a folder";
        return false;
    }
    std::string dir = path_.substr(0, path_.rfind('/'));
    // A temporary name of this save's own: two runs that save at once each
    // put a whole file in place, never one written into by both.
    std::string temp = path_ + ".XXXXXX";
    auto fail = [&](const std::string& what) {
        complaint = "cannot write the settings file " + path_ + " (" + what + ")";
        return false;
    };
    if (!MakeFolders(dir)) return fail(std::strerror(errno));
    std::string text = "# jube's settings, kept by jube\nvolume=" + std::to_string(s.volume) + "\n";
    // mkostemp replaces the X's in `temp` itself, so the rename and unlink below use the name
    // really made. The file is readable by its owner only.
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    bool whole = write(fd, text.data(), text.size()) == ssize_t(text.size());
    int error = whole ? 0 : errno;
    // close can be the first to report a failed write, so it counts, but does not replace an
    // earlier error.
    if (close(fd) != 0 && whole) {
        whole = false;
        error = errno;
    }
    // The rename comes only after a whole write and close; on failure the old settings stay and
    // the temporary file is removed.
    if (!whole || rename(temp.c_str(), path_.c_str()) != 0) {
        // Taken before unlink, which may change errno.
        if (whole) error = errno;
        unlink(temp.c_str());
        return fail(error ? std::strerror(error) : "the disk is full");
    }
    return true;
}
