#pragma once
// The user's settings for the window host, kept from run to run in
// $XDG_CONFIG_HOME/jube/settings (or ~/.config/jube/settings): lines of
// NAME=VALUE, `#` lines and blank lines between. Only the window host reads
// it; the headless host never does, so that its runs stay deterministic.
#include <string>

struct Settings {
    int volume = 100;  // 0-100
};

// Where the settings live; empty when neither XDG_CONFIG_HOME nor HOME names
// an absolute directory.
std::string SettingsPath();

class SettingsFile {
public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    // The settings in the file, or the defaults when there is none. A file
    // that cannot be read, or that is damaged, is ignored: the defaults,
    // and `complaint` says so in one line.
    Settings Load(std::string& complaint) const;
    // Writes the settings whole (a new file of a name of its own put in
    // place of the old, so that saves at once from two runs never mix),
    // making the folders it needs. False with the reason in `complaint`.
    bool Save(const Settings& s, std::string& complaint) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
