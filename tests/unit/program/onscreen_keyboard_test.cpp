// The keys of the on-screen keyboard applied to a name and its cursor, the
// two key tables, and the name field cut to what it can show.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bank/onscreen_keyboard.h"
#include "core/half_width_font.h"
#include "core/pointer.h"
#include "core/program_state.h"
#include "editor/main_screen.h"
#include "kit.h"
#include "kit_host.h"
#include "machine.h"
#include "tests/pictures.h"
#include "tests/unit/program/screen_fixture.h"

namespace {

struct KeysCase {
    const char* what;
    const char* text;  // the name before
    int cursor;        // -1: at its end
    std::vector<int> codes;
    const char* after;
    int cursorAfter;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.what; }

std::vector<int> Letters(const char* s) {
    std::vector<int> v;
    for (; *s; ++s) v.push_back(uint8_t(*s));
    return v;
}

// 表 in Shift-JIS, two bytes.
#define TABLE "\x95\x5c"

const KeysCase kKeys[] = {
    // From the 15th typed character on, each goes in before the last one;
    // from the 16th on, the character in 15th place drops out first.
    {"SeventeenTypedIntoAnEmptyName", "", -1, Letters("ABCDEFGHIJKLMNOPQ"), "ABCDEFGHIJKLMQP", 14},
    {"TypingAtTheEndOfFourteenGoesBeforeTheLast", "ABCDEFGHIJKLMN", -1, {'X'}, "ABCDEFGHIJKLMXN", 14},
    {"TypingAtTheEndOfFifteenReplacesTheLast", "ABCDEFGHIJKLMNO", -1, {'X'}, "ABCDEFGHIJKLMNX", 15},
    {"TypingInsideAFullNameDropsItsLast", "ABCDEFGHIJKLMNO", 2, {'X'}, "ABXCDEFGHIJKLMN", 3},
    {"TypingOverALongNameCutsItFirst", "ABCDEFGHIJKLMNOPQRSTUVW", -1, {'X'}, "ABCDEFGHIJKLMNX", 15},
    {"TypingInsertsAtTheCursor", "AC", 1, {'B'}, "ABC", 2},
    {"BackSpaceAtTheStartChangesNothing", "AB", 0, {KeyCodeBs}, "AB", 0},
    {"BackSpaceRemovesTheCharacterBeforeTheCursor", "ABC", 2, {KeyCodeBs}, "AC", 1},
    {"LeftAtTheStartChangesNothing", "AB", 0, {KeyCodeLeft}, "AB", 0},
    {"RightAtTheEndChangesNothing", "AB", -1, {KeyCodeRight}, "AB", 2},
    {"LeftAndRightMoveTheCursor", "ABC", -1, {KeyCodeLeft, KeyCodeLeft, KeyCodeRight, 'X'}, "ABXC", 3},
    {"BlanksAndTheOtherKeysChangeNothing", "AB", 1, {' ', 0, KeyCodeUp, KeyCodeDown, KeyCodeEnter, 9}, "AB", 1},
    {"EscapeEmptiesTheName", "ABC", 1, {KeyCodeEscape}, "", 0},
    // A two-byte character is one character to the cursor.
    {"BackSpaceTakesATwoByteCharacterWhole", "A" TABLE, -1, {KeyCodeBs}, "A", 1},
    {"LeftAndRightStepOverATwoByteCharacter", "A" TABLE "B", 1, {KeyCodeRight, 'X', KeyCodeLeft, KeyCodeLeft}, "A" TABLE "XB", 1},
    {"AFullNameNeverEndsInHalfACharacter", "ABCDEFGHIJKLM" TABLE, -1, {'X'}, "ABCDEFGHIJKLMX", 14},
};

class ApplyKeyTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(ApplyKeyTest, ChangesTheNameAndTheCursor) {
    const KeysCase& c = GetParam();
    char text[80];
    std::strcpy(text, c.text);
    ScreenKeyboard.KeyCursor = int16_t(c.cursor < 0 ? std::strlen(text) : c.cursor);
    for (int code : c.codes) ApplyKey(code, text, 15);
    EXPECT_EQ(std::string(text), c.after);
    EXPECT_EQ(ScreenKeyboard.KeyCursor, c.cursorAfter);
}

INSTANTIATE_TEST_SUITE_P(Keys, ApplyKeyTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(KeyTables, SixtyOneKeysEachWithItsLabel) {
    int keys = 0;
    while (KeyTable[keys].kind != KindEnd) {
        EXPECT_EQ(KeyTable[keys].kind, KindFill);
        EXPECT_EQ(KeyTable[keys].colour, 14);
        EXPECT_EQ(KeyLabelTable[keys].kind, KindLabel) << keys;
        EXPECT_EQ(KeyLabelTable[keys].colour, 8);
        EXPECT_NE(KeyLabelTable[keys].data, nullptr);
        ++keys;
    }
    EXPECT_EQ(keys, kKeyboardKeys);
    EXPECT_EQ(KeyLabelTable[keys].kind, KindEnd);
}

// The key whose box holds the point strictly inside, relative to (180, 90).
const char* LabelAt(int x, int y) {
    for (int k = 0; KeyTable[k].kind != KindEnd; ++k)
        if (HitsRect(KeyTable[k], x, y)) return static_cast<const char*>(KeyLabelTable[k].data);
    return nullptr;
}

TEST(KeyTables, TheEdgeThatEnterAndTheKeyUnderItShareHitsNeither) {
    EXPECT_STREQ(LabelAt(350, 49), "ENTR");
    EXPECT_EQ(LabelAt(350, 50), nullptr);
    EXPECT_STREQ(LabelAt(350, 51), "\x81\xa5");  // ▼
    EXPECT_EQ(LabelAt(27, 10), nullptr) << "between ESC and 1!";
    EXPECT_STREQ(LabelAt(100, 110), "  ");      // the space bar
}

TEST(NameField, ANameTooLongForTheRowIsCutToWhatItShows) {
    gMachine.reset();
    ResetInputServices();
    ResetPatterns();
    ResetProgramState();
    PoolReset(kDefaultPoolBytes);
    GraphicsStart();
    EnsureHalfWidthFont();
    // The save dialog's row: x2 - x1 = 199 shows 23 characters.
    char name[80] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    DrawNameField(name, 44, 243, 251, 9, 15, 5);
    EXPECT_EQ(std::string(name), "ABCDEFGHIJKLMNOPQRSTUVW");
    // Never half a two-byte character.
    char two[80] = "ABCDEFGHIJKLMNOPQRSTUV" TABLE "XYZ";
    DrawNameField(two, 44, 243, 251, 9, 15, 5);
    EXPECT_EQ(std::string(two), "ABCDEFGHIJKLMNOPQRSTUV");
    char fits[80] = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 characters, 192 pixels
    DrawNameField(fits, 44, 243, 251, 9, 15, 5);
    EXPECT_EQ(std::strlen(fits), 24u);
    ResetProgramState();
}

// ---- Keys typed on the real keyboard ------------------------------------------

// A host that notes, at every retrace, the keys shown inverted: a key's
// box is colour 14 inside its edge, and 1 while it flashes.
struct FlashWatch : screen_fixture::TestHost {
    std::set<int> flashed;
    void WaitRetrace() override {
        for (int k = 0; KeyTable[k].kind != KindEnd; ++k)
            if (pictures::PixelAt(KeyTable[k].x1 + 181, KeyTable[k].y1 + 91) == 1) flashed.insert(k);
        TestHost::WaitRetrace();
    }
};

class TypedOnTheKeyboard : public screen_fixture::ProgramScreen {
protected:
    FlashWatch watch;
    void SetUp() override {
        ProgramScreen::SetUp();
        SetKitHost(&watch);
    }
    // The name that an empty one becomes when `c` is typed, then RETURN;
    // the keys that flashed meanwhile.
    std::string TypedOnEmpty(uint8_t c) {
        watch.flashed.clear();
        watch.idles = 0;
        watch.onIdle = [c](int idle) {
            if (idle != 1) return;
            gMachine.keyboard.push({Scan::Char, c});
            gMachine.keyboard.push({Scan::Return, 0x0D});
        };
        char text[80] = "";
        const int length = OnScreenKeyboard(text, 15, 44, 243, 251, 9, 15, 5);
        EXPECT_EQ(length, int(std::strlen(text)));
        return text;
    }
};

int KeyLabelled(const char* label) {
    for (int k = 0; KeyTable[k].kind != KindEnd; ++k)
        if (std::strcmp(static_cast<const char*>(KeyLabelTable[k].data), label) == 0) return k;
    return -1;
}

// Every printable character has its key: typed, it flashes that key (the one
// whose label shows it) and enters itself, a letter as its capital; the
// blank flashes the space bar and enters nothing. RETURN flashes ENTR.
TEST_F(TypedOnTheKeyboard, EveryPrintableCharacterFlashesItsKeyAndEntersItself) {
    const int enter = KeyLabelled("ENTR");
    for (int c = ' '; c <= '~'; ++c) {
        const char sign = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
        const std::string name = TypedOnEmpty(uint8_t(c));
        EXPECT_EQ(name, c == ' ' ? "" : std::string(1, sign)) << char(c);
        ASSERT_EQ(watch.flashed.size(), 2u) << char(c);
        ASSERT_EQ(watch.flashed.count(enter), 1u) << char(c);
        watch.flashed.erase(enter);
        const int key = *watch.flashed.begin();
        const char* label = static_cast<const char*>(KeyLabelTable[key].data);
        if (sign >= 'A' && sign <= 'Z')
            EXPECT_STREQ(label, std::string(1, sign).c_str());
        else
            EXPECT_TRUE(std::strlen(label) <= 2 && std::strchr(label, sign) != nullptr) << char(c) << " flashed " << label;
    }
}

}  // namespace
