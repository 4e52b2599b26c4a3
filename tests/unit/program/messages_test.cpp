// The editor's texts: every one in Shift-JIS and in English, the English
// within its place, the Shift-JIS bytes the original's, and the command
// line's switch choosing between them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/startup.h"
#include "kit.h"
#include "sjis.h"

namespace {

// The names ("%s") in a text.
int Names(const std::string& text) {
    int names = 0;
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) ++names;
    return names;
}

// The half-width cells a text takes, its names left out: a byte a cell, in
// Shift-JIS as in ASCII.
int Cells(const std::string& text) { return int(text.size()) - 2 * Names(text); }

// Each '%' starts a name.
bool OnlyNames(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%' && (i + 1 >= text.size() || text[i + 1] != 's')) return false;
    return true;
}

// Every two-byte character is whole: a lead byte has its second byte.
bool WholeShiftJis(const char* s) {
    for (int n; (n = SjisCharLength(s)) != 0; s += n)
        if (n == 2 && static_cast<unsigned char>(s[1]) < 0x40) return false;
    return true;
}

TEST(Messages, EveryTextHasBothFormsAndTheEnglishFitsItsPlace) {
    for (int i = 0; i < int(Msg::Count); ++i) {
        const Message& m = kMessages[i];
        SCOPED_TRACE(i);
        ASSERT_NE(m.sjis, nullptr);
        ASSERT_NE(m.english, nullptr);
        const std::string sjis = m.sjis, english = m.english;
        EXPECT_FALSE(sjis.empty());
        EXPECT_FALSE(english.empty());
        EXPECT_NE(sjis, english);
        for (char c : english) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << english << ": not plain ASCII";
        EXPECT_TRUE(WholeShiftJis(m.sjis));
        EXPECT_TRUE(OnlyNames(sjis) && OnlyNames(english)) << english;
        // A name in both forms, or told by the English alone.
        EXPECT_LE(Names(english), 1) << english;
        EXPECT_TRUE(Names(english) == Names(sjis) || Names(sjis) == 0) << english;
        const int room = m.room == kRoomOfOriginal ? Cells(sjis) : m.room;
        EXPECT_LE(Cells(sjis), room);
        EXPECT_LE(Cells(english), room) << english << ": longer than its place holds (" << room << " cells)";
    }
}

// The Shift-JIS forms are the original's texts, byte for byte.
TEST(Messages, TheShiftJisFormsAreTheOriginalTexts) {
    const std::pair<Msg, const char*> texts[] = {
        {Msg::CannotOpenBank, "JUB ファイルがオープンできません。"},
        {Msg::CannotSaveBank, "JUB ファイルがセーブできません。"},
        {Msg::WindowOpenFailed, "ウィンドウがオープンできません。"},
        {Msg::WindowCloseFailed, "ウィンドウがクローズできません。"},
        {Msg::NoSuchFile, "指定されたファイルがありません"},
        {Msg::CannotRead, "指定されたファイルが読み込めません"},
        {Msg::CannotOpen, ":ファイルがオープン出来ません"},
        {Msg::CannotSet, "データが設定出来ませんでした"},
        {Msg::CannotDelete, "指定されたファイルが削除できません"},
        {Msg::CannotRename, "指定されたファイル名が変更できません"},
        {Msg::CannotCreate, "指定されたファイルが作成できません"},
        {Msg::WriteFailed, "ファイルに書き込めません"},
        {Msg::OldFileKeptIn, "元のファイルは %s に残っています"},
        {Msg::InTheWay, "%s が既にあります"},
        {Msg::NoFiles, "ファイルがありません"},
        {Msg::NoMemoryForList, "メモリがたりません"},
        {Msg::NoMemory, "メモリが取得出来ません"},
        {Msg::FreeMemory, "空きメモリ:"},
        {Msg::Title, "JUBE:効果音エディタ"},
        {Msg::NameTooLong, "Bank file name too long (127 bytes at most)."},
        {Msg::PatternFileError, "BFNT+ file error !!"},
        {Msg::BgmInitError, "bgm_init error !!"},
        {Msg::UnsavedOnQuit, "変更が保存されていません"},
        {Msg::UnsavedOnLoad, "別のファイルを読み込むと保存していない変更は失われます"},
    };
    ASSERT_EQ(std::size(texts), size_t(Msg::Count)) << "a text without its check";
    for (const auto& [m, utf8] : texts) {
        std::string sjis;
        ASSERT_TRUE(Utf8ToSjis(utf8, sjis)) << utf8;
        EXPECT_EQ(kMessages[int(m)].sjis, sjis) << utf8;
    }
}

// The program's sources hold Shift-JIS text (kana or kanji, escaped) only in
// the table, so that no text is shown in one language only; the signs of
// the first row (the on-screen keyboard's arrows) are no language.
TEST(Messages, NoJapaneseTextStandsOutsideTheTable) {
    namespace fs = std::filesystem;
    const fs::path root = JUBE_SOURCE_DIR;
    int files = 0;
    for (const char* folder : {"core", "bank", "editor", "sound"})
        for (const auto& e : fs::directory_iterator(root / folder)) {
            const fs::path p = e.path();
            if (p.extension() != ".cpp" && p.extension() != ".h") continue;
            if (p == root / "core" / "messages.cpp") continue;
            ++files;
            std::ifstream in(p);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                // The escaped bytes of the line in turn: a lead byte and its second.
                std::vector<int> bytes;
                for (size_t at = line.find("\\x"); at != std::string::npos; at = line.find("\\x", at + 2))
                    bytes.push_back(int(std::strtol(line.substr(at + 2, 2).c_str(), nullptr, 16)));
                for (size_t i = 0; i < bytes.size(); ++i) {
                    if (!IsSjisLead(static_cast<unsigned char>(bytes[i]))) continue;
                    EXPECT_EQ(bytes[i], 0x81) << p.string() << ":" << n << ": a text outside core/messages.cpp";
                    ++i;
                }
            }
        }
    EXPECT_GT(files, 40);
}

TEST(Messages, TheEnglishSwitchChoosesTheForm) {
    const int16_t kept = CommandLine.EnglishOption;
    for (int16_t english : {0, 1}) {
        CommandLine.EnglishOption = english;
        for (int i = 0; i < int(Msg::Count); ++i)
            EXPECT_EQ(Say(Msg(i)), english ? kMessages[i].english : kMessages[i].sjis) << i;
    }
    CommandLine.EnglishOption = kept;
}

}  // namespace
