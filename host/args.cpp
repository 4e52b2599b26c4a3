/*
 * Turns a host's UTF-8 command line into the Shift-JIS argument vector the editor takes, and finds
 * files beside the running executable. A single word that cannot be converted faithfully rejects
 * the whole command line.
 */
#include "args.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "sjis.h"

std::string HostExecutablePath() {
    char buf[PATH_MAX];
    if (!realpath("/proc/self/exe", buf)) return {};
    return buf;
}

std::string BesideHost(const std::string& name) {
    std::string self = HostExecutablePath();
    // An empty path has no slash, so the bare name comes back and is looked up in the working
    // directory.
    size_t slash = self.rfind('/');
    if (slash == std::string::npos) return name;
    return self.substr(0, slash + 1) + name;
}

bool WordToSjis(const std::string& utf8, std::string& sjis) {
    if (!Utf8ToSjis(utf8, sjis)) return false;
    // ASCII stays itself, so every other ASCII byte came from a character
    // that only looks like it.
    size_t in = 0, out = 0;
    // A yen sign is two bytes above 0x7F in UTF-8, adding 0 here, but becomes 0x5C and adds 1 to
    // out, so the word is refused.
    for (unsigned char c : utf8) in += c < 0x80;
    for (size_t i = 0; i < sjis.size(); ++i) {
        unsigned char c = uint8_t(sjis[i]);
        // The second byte of a pair can lie in the ASCII range and must not be counted.
        if (IsSjisLead(c)) ++i;
        else out += c < 0x80;
    }
    return in == out;
}

bool EditorArgs::Build(const std::string& programPath, const std::vector<std::string>& words, std::string& bad) {
    words_.clear();
    ptrs_.clear();
    std::vector<std::string> all{programPath};
    all.insert(all.end(), words.begin(), words.end());
    for (const std::string& w : all) {
        std::string sjis;
        if (!WordToSjis(w, sjis)) {
            bad = w;
            words_.clear();
            return false;
        }
        words_.push_back(sjis);
    }
    // Pointers are taken only once words_ is complete, since its growth may move the strings.
    for (std::string& w : words_) ptrs_.push_back(w.data());
    // The closing null is not counted by argc().
    ptrs_.push_back(nullptr);
    return true;
}

bool BuildEditorArgsOrComplain(const char* program, const std::string& programPath,
                               const std::vector<std::string>& words, EditorArgs& out) {
    std::string bad;
    if (out.Build(programPath, words, bad)) return true;
    std::fprintf(stderr, "%s: '%s' cannot be given to the editor: it has a character with no Shift-JIS form\n",
                 program, bad.c_str());
    return false;
}
