#pragma once
// What the file and bank tests share: a temporary working directory, files
// written and read whole, a clean bank with its own comment store, and the
// text of a row of the text screen.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bank/effect_bank.h"
#include "machine.h"
#include "platform/kit/file_fault.h"
#include "kit.h"
#include "tests/scratch.h"

namespace bank_test {

// Runs each test in a fresh temporary directory and leaves the kit with no
// file open, no fault armed and no file buffer.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        dir_ = scratch_.path();
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        FileClose();
        FileFaultsClear();
        FileBufferSize = 0;
        EXPECT_EQ(chdir(previous_), 0);
    }

    static void WriteFile(const std::string& path, const std::string& bytes) { scratch::WriteFile(path, bytes); }
    static std::string ReadFile(const std::string& path) { return scratch::ReadFile(path); }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    // The names in the directory, sorted.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    scratch::Dir scratch_{"jube-bank"};
    std::string dir_;
    char previous_[PATH_MAX];
};

// A test directory with the bank cleared and given its own comment store.
class BankTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        gMachine.reset();
        std::memset(&Bank, 0, sizeof Bank);
        std::memset(store_, 0, sizeof store_);
        Bank.CommentBuffer = store_;
    }
    void TearDown() override {
        Bank.CommentBuffer = nullptr;
        TempDirTest::TearDown();
    }

    static void SetEffect(int slot, std::vector<uint16_t> values) {
        std::memset(Bank.slots[slot], 0, sizeof(Effect));
        for (size_t i = 0; i < values.size(); ++i) Bank.slots[slot][i] = values[i];
    }
    static std::vector<uint16_t> EffectValues(const uint16_t* effect) {
        std::vector<uint16_t> v;
        for (int w = 0; w < kEffectWords && effect[w]; ++w) v.push_back(effect[w]);
        return v;
    }
    static void SetComments(int block, std::vector<std::string> lines) {
        Bank.commentCount[block] = int16_t(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) std::strcpy(CommentLine(block, int(i)), lines[i].c_str());
    }
    static std::vector<std::string> Comments(const EffectBank& bank, int block) {
        std::vector<std::string> lines;
        for (int i = 0; i < bank.commentCount[block]; ++i)
            lines.push_back(CommentLine(bank.CommentBuffer, block, i));
        return lines;
    }
    static std::vector<std::string> Comments(int block) { return Comments(Bank, block); }

    // The Shift-JIS text of a text-screen row from a column on, without
    // trailing blanks: half-width cells hold the byte, full-width ones the
    // JIS code in the left cell.
    static std::string TextRow(int row, int column = 4) {
        std::string text;
        for (int c = column; c < TextMemory::kCols; ++c) {
            uint16_t code = gMachine.tvram.code[row][c];
            if (code & 0x8000) continue;
            if (code < 0x100) {
                text += char(code);
                continue;
            }
            int j1 = code >> 8, j2 = code & 0xFF;
            text += char((j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0));
            text += char(j1 & 1 ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E);
        }
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    char store_[kCommentStoreSize];
};

}  // namespace bank_test

using bank_test::BankTest;
using bank_test::TempDirTest;
