#pragma once
// The command line a host hands to the editor: its own path, the program
// path the editor sees, and every word in the editor's Shift-JIS.
#include <string>
#include <vector>

// The absolute path of the running executable, empty when it cannot be found.
std::string HostExecutablePath();
// The path of `name` in the directory of the running executable.
std::string BesideHost(const std::string& name);

// A word of the command line in the editor's Shift-JIS. False when it has a
// character with no Shift-JIS form, or with one that is an ASCII byte (the
// yen sign and the overline would become a separator and a tilde).
bool WordToSjis(const std::string& utf8, std::string& sjis);

// The editor's argument vector: argv[0] is the program path, then the words.
// Owns its strings; argv() stays valid while the object lives.
class EditorArgs {
public:
    int argc() const { return int(words_.size()); }
    char** argv() { return ptrs_.data(); }
    const std::vector<std::string>& words() const { return words_; }
    // Converts the program path and each word from UTF-8 to Shift-JIS. On a
    // word with no Shift-JIS form, returns false and names it in `bad`.
    bool Build(const std::string& programPath, const std::vector<std::string>& words, std::string& bad);

private:
    std::vector<std::string> words_;
    std::vector<char*> ptrs_;
};

// Builds the editor's arguments, or prints why not on standard error
// ("PROGRAM: ...") and returns false; the host then exits with status 1.
bool BuildEditorArgsOrComplain(const char* program, const std::string& programPath,
                               const std::vector<std::string>& words, EditorArgs& out);
