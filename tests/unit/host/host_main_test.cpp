// Taking a host's own options off its command line.
#include "host_main.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Taken {
    std::map<std::string, std::string> options;
    std::vector<std::string> words;
    // -1 when the options were taken and the host may go on, 2 for a wrong option, 0 after --help.
    int status;
};

Taken Take(std::vector<std::string> args) {
    Taken t;
    // The program's name must go in before the pointers are gathered: inserting later would move
    // the strings and leave argv pointing at the wrong places.
    args.insert(args.begin(), "host");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    HostCommandLine cl{"host", "usage\n", {"--shot", "--limit"},
                       [&t](const std::string& name, const std::string& value) {
                           // A text returned from here refuses the value; an empty one accepts it.
                           if (value == "bad") return std::string("bad value");
                           t.options[name] = value;
                           return std::string();
                       }};
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    t.status = TakeHostOptions(int(argv.size()), argv.data(), cl, t.words);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return t;
}

TEST(HostOptions, OptionsComeOffAndTheRestIsLeftForTheEditor) {
    // Both "--shot a.png" and "--limit=5" carry a value. The bare "--" is dropped and ends the
    // options, so the second --shot stays a plain word and does not replace a.png.
    Taken t = Take({"--shot", "a.png", "--limit=5", "BANK.JUB", "-n", "--", "--shot", "x"});
    EXPECT_EQ(t.status, -1);
    EXPECT_EQ(t.options, (std::map<std::string, std::string>{{"--shot", "a.png"}, {"--limit", "5"}}));
    EXPECT_EQ(t.words, (std::vector<std::string>{"BANK.JUB", "-n", "--shot", "x"}));
}

TEST(HostOptions, WrongOptionsGiveStatus2AndHelpGives0) {
    struct Case { std::vector<std::string> args; int status; };
    const Case cases[] = {
        {{"--frob", "1"}, 2}, {{"--shot"}, 2}, {{"--shot="}, 2}, {{"--limit", "bad"}, 2}, {{"--help"}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Take(c.args).status, c.status) << c.args[0];
}

}  // namespace
