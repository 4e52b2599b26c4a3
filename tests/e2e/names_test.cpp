// Bank names that the conversion to Shift-JIS would turn into other ASCII
// (the yen sign into the backslash, a separator; the overline into a
// tilde): each program refuses them as it refuses names with no Shift-JIS
// form, and writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/scratch.h"

namespace fs = std::filesystem;

namespace {

// Runs each built program through the shell once per bank name, every time in a fresh directory,
// and checks the exit status, the message, the silence of standard output and that the directory
// is unchanged. A Program row gives the command up to the name and the outcome expected of it.
// Tree lists the directory before and after the run, and the two redirected output files are
// deleted in between so that they don't count as written.
struct Program {
    const char* name;
    std::string command;  // run in the test's directory; the name follows
    int status;
    const char* says;
};

// Holds paths only, so a changed file doesn't show; A.JUB is therefore read back separately.
std::set<std::string> Tree(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
    return names;
}

TEST(BankNames, YenSignAndOverlineAreRefusedByEveryProgram) {
    const std::string build = JUBE_BUILD_DIR;
    const Program programs[] = {
        {"jubetool", "'" + build + "/jubetool' resave A.JUB", 64, "the name has no Shift-JIS form"},
        {"jube-headless", "'" + build + "/jube-headless' --limit 50 --state state.json --", 1,
         "cannot be given to the editor: it has a character with no Shift-JIS form"},
        {"jube", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + build + "/jube'", 1,
         "cannot be given to the editor: it has a character with no Shift-JIS form"},
    };
    // Converted, "sub¥x.JUB" would become "sub\x.JUB", a file inside the directory sub made below,
    // and "¥.JUB" would become "\.JUB", a file at the root.
    const char* const names[] = {"¥.JUB", "a‾b.JUB", "sub¥x.JUB", "sub‾¥.JUB"};
    // Remembered so that a file already there neither fails the test nor gets deleted at the end.
    bool rootBankBefore = fs::exists("/.JUB");
    for (const Program& p : programs) {
        if (!fs::exists(build + "/" + p.name)) {
            ADD_FAILURE() << p.name << " was not built";
            continue;
        }
        for (const char* name : names) {
            SCOPED_TRACE(std::string(p.name) + " " + name);
            scratch::Dir scratch("jube-names");
            ASSERT_TRUE(scratch.ok());
            fs::path dir = scratch.path();
            scratch::WriteFile(dir / "A.JUB", "100\r\n0\r\n");
            fs::create_directory(dir / "sub");
            std::set<std::string> before = Tree(dir);
            std::string cmd = "cd '" + dir.string() + "' && " + p.command + " '" + name + "' >out.txt 2>err.txt </dev/null";
            int raw = std::system(cmd.c_str());
            std::string out = scratch::ReadFile(dir / "out.txt"), err = scratch::ReadFile(dir / "err.txt");
            fs::remove(dir / "out.txt");
            fs::remove(dir / "err.txt");
            // std::system returns a wait status, which has to be decoded; -1 matches no row.
            EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, p.status) << err;
            EXPECT_NE(err.find(name), std::string::npos) << err;
            EXPECT_NE(err.find(p.says), std::string::npos) << err;
            EXPECT_EQ(out, "") << "the editor started";
            EXPECT_EQ(Tree(dir), before) << "a file was written";
            EXPECT_EQ(scratch::ReadFile(dir / "A.JUB"), "100\r\n0\r\n");
        }
    }
    EXPECT_EQ(fs::exists("/.JUB"), rootBankBefore) << "a bank was written at the root";
    if (!rootBankBefore) fs::remove("/.JUB");
}

}  // namespace
