// What the README promises a newcomer: its screenshots come from the scripts
// beside them, an install runs from its prefix, and the options it lists are
// the programs' own. And what the developers' guide promises: the files it
// names are there, and the routines of its key press's road are defined in
// the files it names for them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/child_process.h"
#include "tests/headless_run.h"
#include "tests/pictures.h"
#include "tests/scratch.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// These three paths are fixed when the test is compiled, from macros the build has to define, so
// the tests find the sources and the built programs whatever directory they are started in.
const fs::path kSource = JUBE_SOURCE_DIR;
const fs::path kBuild = JUBE_BUILD_DIR;
const fs::path kScreens = kSource / "docs" / "screens";

using child_process::Child;
using child_process::OnPath;
using headless_run::Quoted;

// Runs a shell command; its exit status.
int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    // A command ended by a signal, or a failed system() call, gives -1, which no real exit status
    // (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kScreens))
        if (e.path().extension() == ".script") names.push_back(e.path().stem().string());
    // Directory iteration has no set order; sorting makes each run visit the pictures in the same
    // one.
    std::sort(names.begin(), names.end());
    return names;
}

// "" when the two pictures are the same, else where they differ first.
std::string Compare(const pictures::Image& got, const pictures::Image& want) {
    // The sizes must agree before the loops below, which index both pictures with the bounds of
    // the first.
    if (got.w != want.w || got.h != want.h)
        return "size " + std::to_string(got.w) + "x" + std::to_string(got.h) + ", not " + std::to_string(want.w) + "x" +
               std::to_string(want.h);
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x)
            if (got.rgb32(x, y) != want.rgb32(x, y)) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
    return "";
}

TEST(GuideTest, TheScreenshotCommandRendersTheCommittedScreenshots) {
    scratch::Dir out("jube-screens");
    ASSERT_TRUE(out.ok());
    std::vector<std::string> names = ScriptNames();
    // Without a lower bound, an empty directory would let the loop below pass without comparing
    // anything.
    ASSERT_GE(names.size(), 9u);
    // The script gets the build directory and a scratch output directory, so the fresh pictures
    // can be held against the committed ones. Only its stdout is dropped; error messages still
    // reach the test log.
    ASSERT_EQ(Shell(Quoted((kSource / "scripts" / "screenshots").string()) + " " + Quoted(kBuild.string()) + " " +
                  Quoted(out.path()) + " >/dev/null"),
              0);
    std::string readme = scratch::ReadFile(kSource / "README.md");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        pictures::Image fresh = pictures::ReadPng(out.path() + "/" + name + ".png");
        pictures::Image committed = pictures::ReadPng((kScreens / (name + ".png")).string());
        // Checked before comparing, because Compare calls two pictures of size 0x0 equal.
        ASSERT_EQ(fresh.w, 640);
        EXPECT_EQ(Compare(fresh, committed), "") << "docs/screens/" << name << ".png is stale: run scripts/screenshots";
        EXPECT_NE(readme.find("docs/screens/" + name + ".png"), std::string::npos) << "the README does not show it";
    }
    // No picture without the script that makes it.
    for (const auto& e : fs::directory_iterator(kScreens)) {
        if (e.path().extension() != ".png") continue;
        EXPECT_TRUE(fs::exists(kScreens / (e.path().stem().string() + ".script"))) << e.path();
    }
}

// ---- An install ------------------------------------------------------------------

// An X server of its own: Xvfb picks a free display and tells it through fd 3.
class XServer {
public:
    explicit XServer(const std::string& dir)
        : display_(child_process::StartXServer(xvfb_, "/usr/bin/Xvfb", {"-screen", "0", "1400x1000x24", "-nolisten", "tcp"},
                                               dir, dir + "/xvfb.log")) {}
    ~XServer() { xvfb_.Stop(); }
    const std::string& display() const { return display_; }

private:
    Child xvfb_;
    std::string display_;
};

// Starts the window host on the display for a moment; what it printed.
std::string RunWindowBriefly(const std::string& jube, const std::string& display, const std::string& dir) {
    Child j;
    std::string log = dir + "/jube.log";
    j.Start({jube, "demo.JUB"}, dir, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY"}, log);
    // The banner comes first; a missing pattern file is told right after it.
    for (int i = 0; i < 150 && scratch::ReadFile(log).find("PC9801") == std::string::npos; ++i)
        std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(500ms);
    j.Stop();
    return scratch::ReadFile(log);
}

TEST(GuideTest, AnInstallRunsFromItsPrefix) {
    scratch::Dir prefix("jube-prefix"), work("jube-installed");
    ASSERT_TRUE(prefix.ok() && work.ok());
    const fs::path p = prefix.path();
    ASSERT_EQ(Shell("cmake --install " + Quoted(kBuild.string()) + " --prefix " + Quoted(p.string()) + " >" +
                  Quoted(work.path() + "/install.log") + " 2>&1"),
              0)
        << scratch::ReadFile(work.path() + "/install.log");
    // The window host is an optional part of the build; the checks on its program and desktop
    // entry follow this flag both ways, so an entry installed without the program fails too.
    const bool window = fs::exists(kBuild / "jube");
    for (const char* file : {"bin/jube-headless", "bin/jubetool", "bin/jube.BFT", "share/jube/demo.JUB"})
        EXPECT_TRUE(fs::exists(p / file)) << file;
    EXPECT_EQ(fs::exists(p / "bin/jube"), window);
    EXPECT_EQ(scratch::ReadFile(p / "bin/jube.BFT"), scratch::ReadFile(kBuild / "jube.BFT"));

    // The desktop entry starts the installed editor and names its icon.
    EXPECT_EQ(fs::exists(p / "share/applications/jube.desktop"), window);
    if (window) {
        std::string desktop = scratch::ReadFile(p / "share/applications/jube.desktop");
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(desktop.rfind("[Desktop Entry]\n", 0), 0u) << desktop;
        EXPECT_NE(desktop.find("\nExec=" + (p / "bin/jube").string() + " %f\n"), std::string::npos) << desktop;
        EXPECT_NE(desktop.find("\nIcon=jube\n"), std::string::npos) << desktop;
        EXPECT_NE(desktop.find("\nType=Application\n"), std::string::npos) << desktop;
    }
    for (int size : {64, 128}) {
        SCOPED_TRACE(size);
        std::string side = std::to_string(size);
        pictures::Image icon = pictures::ReadPng((p / ("share/icons/hicolor/" + side + "x" + side + "/apps/jube.png")).string());
        // The size must hold before the loops below read pixels up to it.
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        // The selected sine button: a black frame, white above, the blue face, the white curve.
        std::set<uint32_t> colours;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) colours.insert(icon.rgb32(x, y));
        EXPECT_EQ(icon.rgb32(0, 0), 0x000000u);
        EXPECT_TRUE(colours.count(0xFFFFFFu) && colours.count(0x0000AAu)) << colours.size();
    }

    // The installed headless host finds the pattern file beside it and draws
    // the README's first screenshot from its script.
    scratch::WriteFile(work.path() + "/demo.JUB", scratch::ReadFile(p / "share/jube/demo.JUB"));
    int status = Shell("cd " + Quoted(work.path()) + " && " + Quoted((p / "bin/jube-headless").string()) + " --script " +
                     Quoted((kScreens / "main.script").string()) + " --shot main.png demo.JUB >out.log 2>&1");
    // The expected status of this scripted run is 124, not 0; any other prints the captured
    // output.
    EXPECT_EQ(status, 124) << scratch::ReadFile(work.path() + "/out.log");
    EXPECT_EQ(Compare(pictures::ReadPng(work.path() + "/main.png"), pictures::ReadPng((kScreens / "main.png").string())), "");
    // The installed jubetool reads the installed demo bank.
    EXPECT_EQ(Shell("cd " + Quoted(work.path()) + " && " + Quoted((p / "bin/jubetool").string()) +
                  " check demo.JUB >/dev/null"),
              0);

    // The installed window host finds its pattern file beside itself too: a
    // copy without one says it has none.
    if (!window) GTEST_SKIP() << "jube was not built (no SDL2)";
    // Both conditions count, since XServer starts the program by this fixed path.
    if (!OnPath("Xvfb") || !fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb to show the window";
    XServer x(work.path());
    ASSERT_FALSE(x.display().empty()) << scratch::ReadFile(work.path() + "/xvfb.log");
    std::string shown = RunWindowBriefly((p / "bin/jube").string(), x.display(), work.path());
    EXPECT_NE(shown.find("PC9801"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("BFNT+ file error"), std::string::npos) << shown;
    fs::create_directory(work.path() + "/alone");
    fs::copy_file(p / "bin/jube", work.path() + "/alone/jube");
    fs::permissions(work.path() + "/alone/jube", fs::perms::owner_exec, fs::perm_options::add);
    // Uses the same log file as the first run; Start truncates it, so the earlier output cannot
    // affect this check.
    std::string alone = RunWindowBriefly(work.path() + "/alone/jube", x.display(), work.path());
    EXPECT_NE(alone.find("BFNT+ file error"), std::string::npos) << alone;
}

// ---- The options the README lists -------------------------------------------------

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
        // The prefix lets a caller tell a failing command from its normal output, which is kept
        // after it. Only stdout is captured.
        if (pclose(f) != 0) out = "failed: " + out;
    }
    return out;
}

TEST(GuideTest, TheReadmeListsEveryOptionAndCommandOfThePrograms) {
    std::string readme = scratch::ReadFile(kSource / "README.md");
    std::vector<std::string> programs{"jube-headless", "jubetool"};
    if (fs::exists(kBuild / "jube")) programs.push_back("jube");
    const std::regex option("--[a-z-]+");
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        std::string help = Output(Quoted((kBuild / program).string()) + " --help");
        ASSERT_EQ(help.rfind("failed", 0), std::string::npos) << help;
        int options = 0;
        for (std::sregex_iterator m(help.begin(), help.end(), option), end; m != end; ++m, ++options) {
            const std::regex named("(^|[^a-z-])" + m->str() + "([^a-z-]|$)");
            EXPECT_TRUE(std::regex_search(readme, named)) << m->str() << " is not in the README";
        }
        EXPECT_GT(options, 0);
    }
    for (const char* command : {"dump", "resave", "wav", "check", "header", "gen"})
        EXPECT_NE(readme.find(std::string("jubetool ") + command + " "), std::string::npos) << command;
}

// The editor's switches and the history's keys are told by --help and in
// the README's tables.
TEST(GuideTest, HelpAndTheReadmeTellTheSwitchesAndTheHistorysKeys) {
    std::string readme = scratch::ReadFile(kSource / "README.md");
    std::vector<std::string> programs{"jube-headless"};
    if (fs::exists(kBuild / "jube")) programs.push_back("jube");
    for (const std::string& program : programs) {
        std::string help = Output(Quoted((kBuild / program).string()) + " --help");
        for (const char* word : {"[-n] [-p]", "  -p ", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"})
            EXPECT_NE(help.find(word), std::string::npos) << program << " --help: " << word;
    }
    for (const char* row : {"| Ctrl+Z |", "| Ctrl+Y, Ctrl+Shift+Z |", "[BANK] [-n] [-p]"})
        EXPECT_NE(readme.find(row), std::string::npos) << row;
}

// ---- The developers' guide --------------------------------------------------------

const fs::path kGuide = kSource / "docs" / "DEVELOPING.md";

// The words between backticks in a text, in order.
std::vector<std::string> Backticked(const std::string& text) {
    std::vector<std::string> words;
    const std::regex code("`([^`\n]+)`");
    for (std::sregex_iterator m(text.begin(), text.end(), code), end; m != end; ++m) words.push_back((*m)[1]);
    return words;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Words that start a statement, never a declaration's type.
const std::set<std::string> kStatementWords = {"return", "else", "case", "do", "goto", "throw", "new", "delete",
                                               "default", "co_return", "co_yield", "co_await", "using", "typedef"};

// Whether a line of the text declares or defines `name`: the line starts
// with a type (or, for a constructor, with the name itself), then the name
// and "(". A call is a statement of its own, the right of an "=" or an
// argument.
bool AnyDeclarationLine(const std::string& text, const std::string& name, bool typeOptional) {
    const std::string type = R"((?:[A-Za-z_][\w:<>,]*[\s*&]+)+)";
    const std::regex declaration("^\\s*" + (typeOptional ? "(?:" + type + ")?" : type) + name + "\\s*\\(");
    static const std::regex firstWord(R"(^\s*([A-Za-z_]\w*))");
    for (const std::string& line : Lines(text)) {
        std::smatch first;
        if (std::regex_search(line, declaration) && std::regex_search(line, first, firstWord) &&
            !kStatementWords.count(first[1]))
            return true;
    }
    return false;
}

// The body of `struct OWNER` or `class OWNER`, between its braces; empty
// when the text has none.
std::string BodyOf(const std::string& text, const std::string& owner) {
    const std::regex head("\\b(?:struct|class)\\s+" + owner + "\\b[^;{]*\\{");
    std::smatch m;
    if (!std::regex_search(text, m, head)) return "";
    const size_t start = size_t(m.position(0) + m.length(0));
    int depth = 1;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(start, i - start);
    }
    return "";
}

// Whether a routine, `Name` or `Owner::member`, is defined or declared in
// the source: a member out of line as `Owner::member (`, or inside the body
// of its struct or class.
bool DeclaresRoutine(const std::string& source, const std::string& name) {
    const size_t colon = name.rfind("::");
    if (colon == std::string::npos) return AnyDeclarationLine(source, name, false);
    const std::string owner = name.substr(0, colon), member = name.substr(colon + 2);
    return AnyDeclarationLine(source, name, member == owner) ||
           AnyDeclarationLine(BodyOf(source, owner), member, member == owner);
}

TEST(GuideTest, TheRoutineCheckTellsADeclarationFromACall) {
    const std::string source =
        "int Defined(int a) {\n"
        "    return Called(a);\n"
        "}\n"
        "static const char* Declared(int);\n"
        "void Owner::OutOfLine() { Other(); }\n"
        "Owner::Owner() {}\n"
        "struct Owner final : Base {\n"
        "    virtual void Idle() = 0;\n"
        "    bool push(Key k) { return pop(k); }\n"
        "};\n"
        "    x = Assigned();\n"
        "    else Branch(x);\n"
        "    if (Tested()) Stepped();\n";
    struct Case {
        const char* name;
        bool declared;
    };
    for (const Case& c : {Case{"Defined", true}, Case{"Declared", true}, Case{"Owner::OutOfLine", true},
                          Case{"Owner::Owner", true}, Case{"Owner::Idle", true}, Case{"Owner::push", true},
                          Case{"Called", false}, Case{"Assigned", false}, Case{"Branch", false}, Case{"Tested", false},
                          Case{"Stepped", false}, Case{"Owner::pop", false}, Case{"Owner::Other", false},
                          Case{"Stranger::Idle", false}, Case{"Define", false}})
        EXPECT_EQ(DeclaresRoutine(source, c.name), c.declared) << c.name;
}

// One row of the key path's tables: the file, the routines, the guide's line.
struct RoadRow {
    std::string file;
    std::vector<std::string> routines;
    int line = 0;
};

// The rows of every table under "## The road of a key press" (its
// subsections too, up to the next section): | step | `file` | `routines` | what |.
std::vector<RoadRow> KeyPathRows(const std::string& guide) {
    std::vector<RoadRow> rows;
    bool inside = false;
    int number = 0;
    for (const std::string& line : Lines(guide)) {
        ++number;
        if (line.rfind("## ", 0) == 0) inside = line == "## The road of a key press";
        if (!inside || line.rfind("|", 0) != 0) continue;
        std::vector<std::string> cells;
        std::istringstream in(line.substr(1));
        for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
        if (cells.size() < 3) continue;
        std::vector<std::string> file = Backticked(cells[1]);
        if (file.size() != 1) continue;  // the header and the rule under it
        rows.push_back({file[0], Backticked(cells[2]), number});
    }
    return rows;
}

TEST(GuideTest, TheKeyPathNamesRealFilesAndFunctions) {
    const std::vector<RoadRow> rows = KeyPathRows(scratch::ReadFile(kGuide));
    ASSERT_GE(rows.size(), 40u) << "the key path's tables are not in " << kGuide;
    const std::regex routineName(R"([A-Za-z_]\w*(::[A-Za-z_]\w*)?)");
    std::set<std::string> folders;
    for (const RoadRow& row : rows) {
        SCOPED_TRACE("docs/DEVELOPING.md:" + std::to_string(row.line) + ": " + row.file);
        ASSERT_TRUE(fs::is_regular_file(kSource / row.file)) << "no such file";
        const std::string source = scratch::ReadFile(kSource / row.file);
        EXPECT_FALSE(row.routines.empty()) << "a row names no routine";
        for (const std::string& name : row.routines) {
            ASSERT_TRUE(std::regex_match(name, routineName)) << "'" << name << "' is no routine's name";
            EXPECT_TRUE(DeclaresRoutine(source, name)) << name << " is neither defined nor declared there";
        }
        folders.insert(fs::path(row.file).parent_path().string());
    }
    // The road goes through every layer, down to the machine and back.
    for (const char* folder : {"host/window", "host", "platform/kit", "platform/machine", "core", "bank", "sound", "editor"})
        EXPECT_TRUE(folders.count(folder)) << "the key path passes through no file of " << folder << "/";
}

// A path of the source tree: its first folder is one of the tree's.
bool NamesSourcePath(const std::string& word) {
    static const std::set<std::string> kFolders = {".ci",  "assets", "bank",    "bench", "core",  "docs",  "editor",
                                                   "examples", "fuzz", "host", "platform", "scripts", "sound", "tests",
                                                   "tools"};
    const size_t slash = word.find('/');
    return slash != std::string::npos && word.find_first_of(" \t'`") == std::string::npos &&
           kFolders.count(word.substr(0, slash));
}

// Whether the path is there: a folder for a path that ends in "/", at least
// one file for a last part with "*" in it, else the file.
bool PathThere(const std::string& path) {
    const fs::path p = kSource / path;
    if (path.back() == '/') return fs::is_directory(p);
    const std::string last = p.filename().string();
    if (last.find('*') == std::string::npos) return fs::exists(p);
    std::string pattern;
    for (char c : last) pattern += c == '*' ? std::string("[^/]*") : c == '.' ? std::string("\\.") : std::string(1, c);
    const std::regex glob(pattern);
    if (!fs::is_directory(p.parent_path())) return false;
    for (const auto& e : fs::directory_iterator(p.parent_path()))
        if (std::regex_match(e.path().filename().string(), glob)) return true;
    return false;
}

TEST(GuideTest, EveryPathTheDevelopersGuideNamesIsThere) {
    int paths = 0;
    for (std::string word : Backticked(scratch::ReadFile(kGuide))) {
        if (word.size() > 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
        if (!NamesSourcePath(word)) continue;
        ++paths;
        EXPECT_TRUE(PathThere(word)) << "docs/DEVELOPING.md names " << word << ", which is not in the tree";
    }
    EXPECT_GE(paths, 100);
}

}  // namespace
