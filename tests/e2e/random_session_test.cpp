// A short seeded random session through jube-headless (the long one is the
// jube_random_session tool): clicks anywhere, strokes, keys, the dialogs
// worked, saves and loads, in chunks, each checked for a crash, a hang, a
// sanitizer report, a broken invariant in the state and the pointer left
// hidden at a poll of the main loop. And the checks themselves: a state that
// breaks an invariant is told.
#include <gtest/gtest.h>

#include <string>

#include "tests/random_session/random_session.h"
#include "tests/scratch.h"

namespace {

const std::string kHost = JUBE_BUILD_DIR "/jube-headless";
const std::string kJubetool = JUBE_BUILD_DIR "/jubetool";

TEST(RandomSession, FourSeededChunksOf5000EventsRunClean) {
    scratch::Dir dir("jube-session");
    ASSERT_TRUE(dir.ok());
    for (const auto& [name, bytes] : random_session::StartingBanks()) scratch::WriteFile(dir.path() + "/" + name, bytes);
    long events = 0;
    for (uint64_t seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        random_session::Script s = random_session::Generator(seed).Make(5000);
        random_session::Chunk c = random_session::RunChunk(kHost, kJubetool, dir.path(), s, 300);
        EXPECT_EQ(c.problem, "") << c.err;
        events += s.events;
    }
    EXPECT_GE(events, 20000);
}

// A pool too small for start-up: the editor never starts, the first key of
// the script ends the program with status 0, and the chunk is no clean run.
TEST(RandomSession, AChunkWhoseEditorNeverStartedFails) {
    scratch::Dir dir("jube-session-pool");
    ASSERT_TRUE(dir.ok());
    for (const auto& [name, bytes] : random_session::StartingBanks()) scratch::WriteFile(dir.path() + "/" + name, bytes);
    const random_session::Script s = random_session::Generator(11).Make(300);
    const std::pair<const char*, const char*> pools[] = {{"4000", "BFNT+ file error !!"}, {"30000", "bgm_init error !!"}};
    for (const auto& [pool, message] : pools) {
        SCOPED_TRACE(pool);
        random_session::Chunk c =
            random_session::RunChunk(kHost, kJubetool, dir.path(), s, 60, std::string(" --pool ") + pool);
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(c.problem, std::string("the editor never started: ") + message);
    }
    // With room for it, the same script runs clean.
    EXPECT_EQ(random_session::RunChunk(kHost, kJubetool, dir.path(), s, 60).problem, "");
}

TEST(RandomSession, ASeedGivesOneScriptAndAnotherSeedAnother) {
    const std::string a = random_session::Generator(5).Make(300).text;
    EXPECT_EQ(random_session::Generator(5).Make(300).text, a);
    EXPECT_NE(random_session::Generator(6).Make(300).text, a);
    // Every ESC is answered no once the quit question is up.
    for (size_t at = a.find("key ESC"); at != std::string::npos; at = a.find("key ESC", at + 1))
        EXPECT_EQ(a.compare(a.find('\n', at) + 1, 14, "wait 3\nkey n\n"), 0);
}

// A state of the editor after start-up, then the same state broken in one
// place at a time.
TEST(RandomSession, TheChecksTellEachBrokenInvariant) {
    scratch::Dir dir("jube-session-check");
    ASSERT_TRUE(dir.ok());
    scratch::WriteFile(dir.path() + "/A.JUB", random_session::StartingBanks()[0].second);
    random_session::Script quiet;
    quiet.text = "wait 5\nclose\nwait 10\nclose\nwait 30\n";
    quiet.frames = 45;
    random_session::Chunk c = random_session::RunChunk(kHost, kJubetool, dir.path(), quiet, 60);
    ASSERT_EQ(c.problem, "") << c.err;
    const std::string good = c.state;
    ASSERT_EQ(random_session::CheckState(good), "");

    auto broken = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? good : s.replace(at, from.size(), to);
    };
    const std::string values255 = [] {
        std::string v;
        for (int i = 0; i < 256; ++i) v += (i ? ", " : "") + std::to_string(100 + i);
        return v;
    }();
    const std::pair<std::string, std::string> cases[] = {
        {"\"effectCount\": 2", "\"effectCount\": 33"},
        {"\"currentEffect\": 0", "\"currentEffect\": 32"},
        {"\"slots\": [[440, 880]", "\"slots\": [[" + values255 + "]"},
        {"\"slots\": [[440, 880]", "\"slots\": [[440, 0]"},
        {"\"editBuffer\": [440, 880]", "\"editBuffer\": [440, 881]"},
        {"\"comments\": [[", "\"comments\": [[\"; 1\", \"; 2\", \"; 3\", \"; 4\", \"; 5\", \"; 6\"], ["},
        {"\"comments\": [[", "\"comments\": [[\";" + std::string(79, 'x') + "\"], ["},
        {"\"mainLoopPollsWithPointerHidden\": 0", "\"mainLoopPollsWithPointerHidden\": 1"},
        {"\"slots\": [", "\"slots\": {"},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(to.substr(0, 60));
        EXPECT_NE(random_session::CheckState(broken(from, to)), "");
    }
}

}  // namespace
