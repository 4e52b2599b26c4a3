// The file services: MS-DOS's one-file calls over the host file system.
// Names are Shift-JIS; they reach the host in UTF-8, with '\' and '/' both
// separating directories. A part of a name takes the entry of its directory
// whose Shift-JIS form it is (several host spellings can have one form), or
// else one that matches it ignoring ASCII case.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "file_fault.h"
#include "kit.h"
#include "sjis.h"

uint8_t* FileBuffer = nullptr;
uint16_t FileBufferSize = 0;

namespace {

// The one open file. A buffer, when the caller set one before opening, holds
// bytes read ahead or bytes not yet written.
struct OpenFile {
    int fd = -1;
    bool writing = false;
    uint8_t* buffer = nullptr;
    uint16_t size = 0;
    uint16_t used = 0;  // bytes waiting to be written
    uint16_t pos = 0;   // next byte to hand out, of those up to end (reading)
    uint16_t end = 0;
    bool readError = false;
    bool writeError = false;
};

OpenFile Open;
int LastCloseFailed = 0;

// The faults armed (the n-th call from now fails; 0 none), and the calls
// that could fail, counted where a fault would strike.
int FailWriteAt = 0, FailReadAt = 0, FailDeleteAt = 0, FailRenameAt = 0, FailCreateAt = 0, FailOpenAt = 0,
    FailCloseAt = 0;
FileCalls Calls;

// Counts one more call of a kind; true when it is the one to fail.
bool Strikes(int& calls, int& failAt) {
    ++calls;
    return failAt > 0 && --failAt == 0;
}

uint8_t* Dta = nullptr;

struct Found {
    std::string whole;  // the whole name in Shift-JIS
    std::string name;   // what the record's name field holds: at most 12 bytes of it
    uint8_t attribute;
    uint16_t time, date;
    uint32_t size;
};
std::vector<Found> Listing;
size_t ListingNext = 0;
const Found* LastFound = nullptr;

bool IsSeparator(const char* s, int n) { return n == 1 && (*s == '\\' || *s == '/'); }

// A Shift-JIS name with the ASCII letters outside two-byte characters in
// upper case: names equal so are equal for DOS.
std::string Folded(const std::string& name) {
    std::string out = name;
    for (size_t i = 0; int n = SjisCharLength(out.c_str() + i); i += size_t(n))
        if (n == 1) out[i] = char(AsciiUpper(uint8_t(out[i])));
    return out;
}

// The host spelling of one part of a Shift-JIS name, or false when it has none.
bool HostSpelling(const std::string& part, std::string& spelled) {
    spelled = SjisToUtf8(part);
    return spelled.find("\xEF\xBF\xBD") == std::string::npos;
}

// The entry of dir whose Shift-JIS form is part, else one whose form matches
// it ignoring ASCII case (the first in byte order when several do), or "".
std::string MatchInDirectory(const std::string& dir, const std::string& part) {
    DIR* d = opendir(dir.c_str());
    if (!d) return "";
    const std::string folded = Folded(part);
    std::string exact, other;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name, sjis;
        if (!Utf8ToSjis(n, sjis)) continue;
        if (sjis == part) {
            if (exact.empty() || n < exact) exact = n;
        } else if (Folded(sjis) == folded && (other.empty() || n < other)) {
            other = n;
        }
    }
    closedir(d);
    return exact.empty() ? other : exact;
}

// The host spelling of each file that was found on the host, by directory
// and Shift-JIS name: a file made anew under a name found before (a bank
// saved after its old file became the backup) gets its spelling back.
std::map<std::string, std::string> Spellings;
constexpr size_t kMaxSpellings = 4096;

// The directory by its whole path, since the current one may change.
std::string SpellingKey(const std::string& dir, const std::string& part) {
    std::string where = dir;
    if (where.empty() || where[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) where = std::string(cwd) + "/" + where;
    }
    return where + '\0' + part;
}

// The host path that a DOS name opens, or false when a part has no host
// spelling.
bool Resolve(const char* name, std::string& host) {
    if (!name || !*name) return false;
    // The parts between separators; the second byte of a two-byte character
    // never separates.
    std::vector<std::string> parts(1);
    for (const char* p = name; int n = SjisCharLength(p); p += n) {
        if (IsSeparator(p, n)) parts.emplace_back();
        else parts.back().append(p, size_t(n));
    }
    std::vector<std::string> spelled(parts.size());
    std::string canonical;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!HostSpelling(parts[i], spelled[i])) return false;
        canonical += (i ? "/" : "") + spelled[i];
    }
    struct stat st;
    if (stat(canonical.c_str(), &st) == 0) {
        host = canonical;
        return true;
    }
    host.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const std::string dir = host.empty() ? "." : host;
        std::string use = spelled[i];
        if (!part.empty() && part != "." && part != ".." && stat((host + use).c_str(), &st) != 0) {
            std::string match = MatchInDirectory(dir, part);
            if (match.empty() && i + 1 == parts.size()) {
                auto known = Spellings.find(SpellingKey(dir, part));
                if (known != Spellings.end()) match = known->second;
            }
            if (!match.empty()) use = match;
        }
        host += use;
        if (i + 1 < parts.size()) host += '/';
    }
    return true;
}

// Resolves a name; st is filled when the host file exists.
bool Locate(const char* name, std::string& host, struct stat& st, bool& exists) {
    if (!Resolve(name, host)) return false;
    exists = stat(host.c_str(), &st) == 0;
    if (exists) {
        size_t slash = host.rfind('/');
        std::string dir = slash == std::string::npos ? "." : host.substr(0, slash + 1);
        std::string last = slash == std::string::npos ? host : host.substr(slash + 1), sjis;
        if (!last.empty() && Utf8ToSjis(last, sjis)) {
            if (Spellings.size() >= kMaxSpellings) Spellings.clear();
            Spellings[SpellingKey(dir, sjis)] = last;
        }
    }
    return true;
}

// Whether the user may change the file, as DOS's read-only attribute says it:
// for root, whose writes the mode does not stop, a file nobody may write.
bool Writable(const std::string& host, const struct stat& st) {
    if (geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return access(host.c_str(), W_OK) == 0;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool FlushBuffer() {
    bool ok = WriteAll(Open.fd, Open.buffer, Open.used);
    Open.used = 0;
    if (!ok) Open.writeError = true;
    return ok;
}

// The number of bytes read, kFileEnd, or kFileReadError.
int ReadSome(uint8_t* p, size_t n) {
    for (;;) {
        ssize_t r = read(Open.fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return kFileReadError;
        return r == 0 ? kFileEnd : int(r);
    }
}

int StartFile(int fd, bool writing) {
    if (fd < 0) return 0;
    Open = OpenFile{};
    Open.fd = fd;
    Open.writing = writing;
    if (FileBuffer && FileBufferSize) {
        Open.buffer = FileBuffer;
        Open.size = FileBufferSize;
    }
    return 1;
}

bool Matches(const char* pattern, const char* name) {
    if (!*pattern) return !*name;
    if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
    if (!*name) return false;
    if (*pattern != '?' && AsciiUpper(uint8_t(*pattern)) != AsciiUpper(uint8_t(*name))) return false;
    return Matches(pattern + 1, name + 1);
}

void DosStamp(time_t t, uint16_t& time, uint16_t& date) {
    struct tm tm;
    localtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    if (year < 1980) {
        time = 0;
        date = (1 << 5) | 1;
        return;
    }
    if (year > 2107) year = 2107;
    date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

}  // namespace

int FileExists(const char* name) {
    std::string host;
    struct stat st;
    bool exists;
    if (!Locate(name, host, st, exists) || !exists) return 0;
    return S_ISREG(st.st_mode) && access(host.c_str(), R_OK) == 0;
}

int FilePresent(const char* name) {
    std::string host;
    struct stat st;
    bool exists;
    return Locate(name, host, st, exists) && exists && S_ISREG(st.st_mode);
}

int FileOpenRead(const char* name) {
    std::string host;
    struct stat st;
    bool exists;
    if (Open.fd >= 0 || !Locate(name, host, st, exists) || !exists || !S_ISREG(st.st_mode)) return 0;
    if (Strikes(Calls.open, FailOpenAt)) return 0;
    return StartFile(open(host.c_str(), O_RDONLY | O_CLOEXEC), false);
}

int FileCreate(const char* name) {
    std::string host;
    struct stat st;
    bool exists;
    if (Open.fd >= 0 || !Locate(name, host, st, exists)) return 0;
    if (exists && (!S_ISREG(st.st_mode) || !Writable(host, st))) return 0;
    if (Strikes(Calls.create, FailCreateAt)) return 0;
    return StartFile(open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), true);
}

int FileDelete(const char* name) {
    std::string host;
    struct stat st;
    bool exists;
    if (!Locate(name, host, st, exists) || !exists || !S_ISREG(st.st_mode) || !Writable(host, st)) return 0;
    if (Strikes(Calls.remove, FailDeleteAt)) return 0;
    return unlink(host.c_str()) == 0;
}

int FileRename(const char* oldName, const char* newName) {
    std::string from, to;
    struct stat st, target;
    bool exists, taken;
    if (!Locate(oldName, from, st, exists) || !exists || !S_ISREG(st.st_mode) || !Writable(from, st)) return 0;
    if (!Locate(newName, to, target, taken) || taken) return 0;
    if (Strikes(Calls.rename, FailRenameAt)) return 0;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 1;
    if (errno != EINVAL && errno != ENOSYS) return 0;
    // A file system without the no-replace rename: a hard link never replaces.
    if (link(from.c_str(), to.c_str()) != 0) return 0;
    return unlink(from.c_str()) == 0;
}

void FileClose() {
    if (Open.fd < 0) {
        LastCloseFailed = 0;
        return;
    }
    bool ok = !Open.writeError;
    if (Open.writing && Strikes(Calls.close, FailCloseAt)) {
        ok = false;
    } else if (Open.writing && Open.buffer && Open.used && !FlushBuffer()) {
        ok = false;
    }
    // A file written gets its date from the calendar clock (the host's, or
    // the headless host's virtual one), as DOS stamps it from its clock.
    if (Open.writing) {
        time_t now = time_t(CalendarTime());
        struct timespec stamp[2] = {{now, 0}, {now, 0}};
        futimens(Open.fd, stamp);
    }
    if (close(Open.fd) != 0) ok = false;
    LastCloseFailed = Open.writing && !ok;
    Open = OpenFile{};
}

int FileCloseFailed() { return LastCloseFailed; }

int FileGetc() {
    if (Open.pos < Open.end && FailReadAt == 0 && !Open.readError) {
        ++Calls.read;
        return Open.buffer[Open.pos++];
    }
    if (Open.fd < 0 || Open.writing) return kFileEnd;
    if (Open.readError) return kFileReadError;
    if (Strikes(Calls.read, FailReadAt)) {
        Open.readError = true;
        return kFileReadError;
    }
    if (!Open.buffer) {
        uint8_t c;
        int r = ReadSome(&c, 1);
        if (r == kFileReadError) Open.readError = true;
        return r < 0 ? r : c;
    }
    if (Open.pos == Open.end) {
        int r = ReadSome(Open.buffer, Open.size);
        if (r == kFileReadError) Open.readError = true;
        if (r < 0) return r;
        Open.end = uint16_t(r);
        Open.pos = 0;
    }
    return Open.buffer[Open.pos++];
}

int FileWrite(const void* data, uint16_t count) {
    if (Open.fd < 0 || !Open.writing) return 0;
    if (Strikes(Calls.write, FailWriteAt)) {
        Open.writeError = true;
        return 0;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!Open.buffer) {
        if (WriteAll(Open.fd, p, count)) return 1;
        Open.writeError = true;
        return 0;
    }
    while (count > 0) {
        if (Open.used == Open.size && !FlushBuffer()) return 0;
        uint16_t n = std::min<uint16_t>(count, uint16_t(Open.size - Open.used));
        std::memcpy(Open.buffer + Open.used, p, n);
        Open.used = uint16_t(Open.used + n);
        p += n;
        count = uint16_t(count - n);
    }
    return 1;
}

void SetDta(void* area) { Dta = static_cast<uint8_t*>(area); }

int FindFirst(const char* pattern, int attributes) {
    Listing.clear();
    ListingNext = 0;
    LastFound = nullptr;
    if (!Dta || !pattern) return 0;
    // The directory part ends at the last separator that is not the second
    // byte of a two-byte character.
    const char* base = pattern;
    for (const char* p = pattern; int n = SjisCharLength(p); p += n)
        if (IsSeparator(p, n)) base = p + 1;
    std::string dir = ".";
    if (base != pattern) {
        std::string spelled(pattern, base);
        if (!Resolve(spelled.c_str(), dir)) return 0;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        std::string sjis;
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        // A host name with no Shift-JIS form, or one whose form would hold
        // a separator, cannot be named by the program: it is not listed.
        if (!Utf8ToSjis(e->d_name, sjis) || sjis.empty()) continue;
        bool separated = false;
        for (const char* p = sjis.c_str(); int n = SjisCharLength(p); p += n) separated |= IsSeparator(p, n);
        if (separated || !Matches(base, sjis.c_str())) continue;
        std::string host = dir + "/" + e->d_name;
        struct stat st;
        if (stat(host.c_str(), &st) != 0) continue;
        Found f{sjis, sjis.substr(0, size_t(SjisFit(sjis.c_str(), 12))), 0, 0, 0, 0};
        if (S_ISREG(st.st_mode)) {
            f.attribute = Writable(host, st) ? 0x20 : 0x21;
            f.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
        } else if (S_ISDIR(st.st_mode) && (attributes & 0x10)) {
            f.attribute = 0x10;
        } else {
            continue;
        }
        DosStamp(st.st_mtime, f.time, f.date);
        Listing.push_back(f);
    }
    closedir(d);
    // The host lists a directory in no fixed order; the listing is sorted,
    // ignoring case as DOS names do, so that a run gives the same list every
    // time.
    std::sort(Listing.begin(), Listing.end(), [](const Found& a, const Found& b) {
        std::string fa = Folded(a.whole), fb = Folded(b.whole);
        return fa != fb ? fa < fb : a.whole < b.whole;
    });
    return FindNext();
}

const char* FoundFileName() { return LastFound ? LastFound->whole.c_str() : ""; }

int FindNext() {
    if (!Dta || ListingNext >= Listing.size()) return 0;
    const Found& f = Listing[ListingNext++];
    LastFound = &f;
    std::memset(Dta, 0, 43);
    Dta[0x15] = f.attribute;
    Put16(Dta + 0x16, f.time);
    Put16(Dta + 0x18, f.date);
    Put16(Dta + 0x1A, uint16_t(f.size));
    Put16(Dta + 0x1C, uint16_t(f.size >> 16));
    std::memcpy(Dta + 0x1E, f.name.c_str(), f.name.size() + 1);
    return 1;
}

void FileFailWrite(int n) { FailWriteAt = n; }
void FileFailCloseFlush() { FailCloseAt = 1; }
void FileFailClose(int n) { FailCloseAt = n; }
void FileFailCreate(int n) { FailCreateAt = n; }
void FileFailOpen(int n) { FailOpenAt = n; }
void FileFailRead(int n) { FailReadAt = n; }
void FileFailDelete(int n) { FailDeleteAt = n; }
void FileFailRename(int n) { FailRenameAt = n; }

void FileFaultsClear() {
    FailWriteAt = FailReadAt = FailDeleteAt = FailRenameAt = FailCreateAt = FailOpenAt = FailCloseAt = 0;
}

FileCalls FileCallCounts() { return Calls; }
void FileCallCountsClear() { Calls = FileCalls{}; }
