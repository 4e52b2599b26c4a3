// The name a bank is saved under: at most 8 bytes of base name, never half a
// two-byte character, and the extension as typed or ".jub".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bank/save_dialog.h"

namespace {

struct NameCase {
    const char* name;
    const char* normal;
    int baseLimit;
};

// 表 in Shift-JIS: its second byte is 0x5C, the code of '\'.
#define TABLE "\x95\x5c"

const NameCase kNames[] = {
    {"song", "song.jub", kDosBaseName},
    {"temp.jub", "temp.jub", kDosBaseName},
    {"Song.TXT", "Song.TXT", kDosBaseName},
    {"verylongname", "verylong.jub", kDosBaseName},
    {"A:\\SE\\LONGNAME1.JUB", "A:\\SE\\LONGNAME.JUB", kDosBaseName},
    {"name.toolong", "name.too.jub", kDosBaseName},
    {"A.TOOL", "A.TOOL", kDosBaseName},
    // The '.' of a directory is no extension; '/' separates too.
    {"SUB.D\\A", "SUB.D\\A.jub", kDosBaseName},
    {"SUB.D/verylongname", "SUB.D/verylong.jub", kDosBaseName},
    {"X.Y\\Z.W\\AB", "X.Y\\Z.W\\AB.jub", kDosBaseName},
    // A two-byte character whose second byte is '\' separates nothing.
    {TABLE, TABLE ".jub", kDosBaseName},
    {TABLE "ABC", TABLE "ABC.jub", kDosBaseName},
    {"D\\" TABLE TABLE TABLE TABLE TABLE, "D\\" TABLE TABLE TABLE TABLE ".jub", kDosBaseName},
    // Eight bytes of base name never end inside a two-byte character.
    {"ABCDEFG" TABLE, "ABCDEFG.jub", kDosBaseName},
    {"ABCDEFG" TABLE ".TXT", "ABCDEFG.TXT", kDosBaseName},
    // The bank's own name keeps its whole base name.
    {"explosion.jub", "explosion.jub", 127},
    {"explosion", "explosion.jub", 127},
};

class NormalizeFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NormalizeFileNameTest, GivesTheNormalForm) {
    const NameCase& c = GetParam();
    char destination[160];
    std::memset(destination, 'U', sizeof destination);
    NormalizeFileName(destination, c.name, c.baseLimit);
    EXPECT_STREQ(destination, c.normal);
}

INSTANTIATE_TEST_SUITE_P(Names, NormalizeFileNameTest, ::testing::ValuesIn(kNames));

TEST(NormalizeFileName, AShortNameOverALongerOneEndsWithItsOwnNul) {
    char name[128] = "SOUNDUND.JUB";
    NormalizeFileName(name, "SONG");
    EXPECT_EQ(std::string(name), "SONG.jub");
    EXPECT_EQ(name[8], '\0');
}

}  // namespace
