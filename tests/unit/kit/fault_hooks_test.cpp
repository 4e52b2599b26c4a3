// The kit's fault hooks: the n-th call of a kind fails once and only it, a
// failed call leaves nothing behind, and the calls are counted where a fault
// would strike.
#include "platform/kit/pool_fault.h"
#include "tests/unit/bank_fixture.h"

namespace {

class PoolFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        PoolReset(64 * 1024);
        PoolAllocCountClear();
    }
    void TearDown() override {
        PoolFailAlloc(0);
        PoolReset(kDefaultPoolBytes);
    }
};

TEST_F(PoolFaultTest, TheNthAllocationOfAnyKindFindsNoRoomAndOnlyIt) {
    PoolFailAlloc(3);
    uint16_t a = MemAlloc(100), b = MemAllocLong(100);
    uint16_t largest = MemLargestFree();
    EXPECT_EQ(TempAlloc(100), 0xFFF8);
    EXPECT_EQ(MemLargestFree(), largest);  // the failed one took nothing
    uint16_t c = TempAlloc(100), d = MemAlloc(100);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(c, 0xFFF8);
    EXPECT_NE(d, 0);
    EXPECT_EQ(PoolAllocCount(), 5);

    PoolFailAlloc(1);
    EXPECT_EQ(MemAllocLong(16), 0);
    PoolFailAlloc(1);
    EXPECT_EQ(MemAlloc(16), 0);
    EXPECT_NE(MemAlloc(16), 0);
    EXPECT_EQ(PoolAllocCount(), 8);
}

class FileFaultTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        FileCallCountsClear();
    }
    static void Write(const char* name, const std::string& text) {
        ASSERT_EQ(FileCreate(name), 1);
        EXPECT_EQ(FileWrite(text.data(), uint16_t(text.size())), 1);
        FileClose();
    }
};

TEST_F(FileFaultTest, ACreateOrAnOpenThatFailsOpensNothing) {
    WriteFile("OLD.JUB", "old");
    FileFailCreate(2);
    Write("A.JUB", "a");
    EXPECT_EQ(FileCreate("OLD.JUB"), 0);
    EXPECT_EQ(ReadFile("OLD.JUB"), "old");  // not cut to nothing
    Write("B.JUB", "b");  // the fault struck once
    FileFailCreate(1);
    EXPECT_EQ(FileCreate("NEW.JUB"), 0);
    EXPECT_FALSE(Exists("NEW.JUB"));
    EXPECT_EQ(FileWrite("x", 1), 0);  // no file is open

    FileFailOpen(1);
    EXPECT_EQ(FileOpenRead("OLD.JUB"), 0);
    EXPECT_EQ(FileOpenRead("OLD.JUB"), 1);
    EXPECT_EQ(FileGetc(), 'o');
    FileClose();
}

TEST_F(FileFaultTest, TheNthCloseOfAFileWrittenFailsAndClosesOfReadFilesDoNotCount) {
    FileFailClose(2);
    Write("A.JUB", "a");
    EXPECT_FALSE(FileCloseFailed());
    ASSERT_EQ(FileOpenRead("A.JUB"), 1);
    FileClose();
    EXPECT_FALSE(FileCloseFailed());
    Write("B.JUB", "b");
    EXPECT_TRUE(FileCloseFailed());
    Write("C.JUB", "c");
    EXPECT_FALSE(FileCloseFailed());
    EXPECT_EQ(FileCallCounts().close, 3);
}

// Each kind is counted where its fault would strike: a delete or a rename
// that cannot be done anyway is not counted, and neither is a FileGetc past
// the end of a file or of no file.
TEST_F(FileFaultTest, CallsAreCountedWhereAFaultWouldStrike) {
    Write("A.JUB", "ab");
    EXPECT_EQ(FileDelete("NONE.JUB"), 0);
    EXPECT_EQ(FileRename("NONE.JUB", "X.JUB"), 0);
    EXPECT_EQ(FileRename("A.JUB", "B.JUB"), 1);
    ASSERT_EQ(FileOpenRead("B.JUB"), 1);
    EXPECT_EQ(FileGetc(), 'a');
    EXPECT_EQ(FileGetc(), 'b');
    FileClose();
    EXPECT_EQ(FileGetc(), kFileEnd);
    EXPECT_EQ(FileDelete("B.JUB"), 1);
    FileCalls c = FileCallCounts();
    EXPECT_EQ(c.create, 1);
    EXPECT_EQ(c.write, 1);
    EXPECT_EQ(c.close, 1);
    EXPECT_EQ(c.rename, 1);
    EXPECT_EQ(c.open, 1);
    EXPECT_EQ(c.remove, 1);
    EXPECT_GE(c.read, 2);
    EXPECT_LE(c.read, 3);  // the read that finds the end counts
}

}  // namespace
