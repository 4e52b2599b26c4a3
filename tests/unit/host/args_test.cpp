// Words of the command line in the editor's Shift-JIS.
#include "args.h"

#include <gtest/gtest.h>

namespace {

// JIS X 0201 puts the yen sign at 5C and the overline at 7E, the ASCII codes of backslash and
// tilde, so converting them would turn `sub¥x` into `sub\x`. They must be refused, while the
// full-width yen has its own two bytes, 81 8F.
TEST(WordToSjis, CharactersThatWouldBecomeAsciiHaveNoFormHere) {
    struct Case { const char* name; const char* utf8; bool ok; const char* sjis; };
    const Case cases[] = {
        {"ASCII with its backslash", "sub\\A~B.JUB", true, "sub\\A~B.JUB"},
        {"kanji", "効果音.JUB", true, "\x8c\xf8\x89\xca\x89\xb9.JUB"},
        {"kanji whose second byte is a backslash", "表.JUB", true, "\x95\x5c.JUB"},
        {"half-width katakana", "ｱ.JUB", true, "\xb1.JUB"},
        {"full-width yen sign", "￥.JUB", true, "\x81\x8f.JUB"},
        {"yen sign", "¥.JUB", false, ""},
        {"yen sign inside", "sub¥x.JUB", false, ""},
        {"overline", "a‾b.JUB", false, ""},
        {"a character with no form at all", "\xE2\x98\x83.JUB", false, ""},
    };
    for (const Case& c : cases) {
        std::string sjis;
        EXPECT_EQ(WordToSjis(c.utf8, sjis), c.ok) << c.name;
        // A refused word's output is left unchecked.
        if (c.ok) {
            EXPECT_EQ(sjis, c.sjis) << c.name;
        }
    }
}

TEST(EditorArgs, AWordWithNoFormHereIsNamed) {
    EditorArgs args;
    std::string bad;
    // One bad word fails the whole list, even after a good `-n`, and comes back in its UTF-8 form.
    EXPECT_FALSE(args.Build("/bin/jube", {"-n", "¥.JUB"}, bad));
    EXPECT_EQ(bad, "¥.JUB");
    EXPECT_EQ(args.argc(), 0);
    // The same object builds again after a failure; argc counts the program path plus two words.
    EXPECT_TRUE(args.Build("/bin/jube", {"表.JUB", "-n"}, bad));
    ASSERT_EQ(args.argc(), 3);
    EXPECT_STREQ(args.argv()[1], "\x95\x5c.JUB");
    // The list ends in a null, as main's argv does.
    EXPECT_EQ(args.argv()[3], nullptr);
}

}  // namespace
