/*
 * Checks that ChangeExtension writes the path to the caller's buffer with its extension replaced,
 * or appended if it has none, reading the bytes as Shift-JIS.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/change_extension.h"

namespace {

struct Case { const char* path; const char* ext; const char* want; };

TEST(ChangeExtension, ReplacesOrAppends) {
    // Only a dot behind the last slash or backslash starts an extension; a new one is cut to three
    // characters (LONGER gives LON), and an empty one leaves A.JUB whole.
    const Case cases[] = {
        {"A:\\TOOLS\\X.EXE", "BFT", "A:\\TOOLS\\X.BFT"},
        {"X", "BFT", "X.BFT"},
        {"A:\\V1.0\\X", "BFT", "A:\\V1.0\\X.BFT"},
        {"A.JUB", "BAK", "A.BAK"},
        {"SUB.D\\A", "BAK", "SUB.D\\A.BAK"},
        {"A.TOOLONG", "BAK", "A.BAK"},
        {"A.JUB", "LONGER", "A.LON"},
        {"A.JUB", "", "A.JUB"},
        {"./build/jube", "BFT", "./build/jube.BFT"},
        {"/home/u/v1.2/jube", "BFT", "/home/u/v1.2/jube.BFT"},
        // 0x95 0x5C is one Shift-JIS character: its 0x5C is no separator.
        {"\x95\x5C.JUB", "BAK", "\x95\x5C.BAK"},
        {"D.X\\\x95\x5C", "BAK", "D.X\\\x95\x5C.BAK"},
        // 0x81 0x2E: the second byte is not a dot.
        {"A\x81\x2E" "B", "BAK", "A\x81\x2E" "B.BAK"},
    };
    for (const Case& c : cases) {
        char out[64];
        ChangeExtension(out, c.path, c.ext);
        EXPECT_EQ(std::string(out), c.want) << c.path;
    }
}

TEST(ChangeExtension, LeadByteAtTheEndNeverTakesTheTerminator) {
    char out[32];
    // With no zero left in the buffer, the compared string can end only where the call put its
    // terminator.
    std::memset(out, 'Z', sizeof out);
    ChangeExtension(out, "AB\x81", "BFT");
    EXPECT_EQ(std::string(out), "AB\x81.BFT");
}

}  // namespace
