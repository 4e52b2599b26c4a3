#pragma once
// Test hooks of the file services: make them fail on purpose, as a full disk
// or a bad sector would. Each hook fires once; FileFaultsClear disarms all.

// The n-th FileWrite from now (1: the next one) takes nothing and returns 0.
void FileFailWrite(int n);
// The next FileClose of a file being written cannot write out its buffer;
// FileFailClose (n), the n-th such close from now.
void FileFailCloseFlush();
void FileFailClose(int n);
// The n-th FileGetc from now (1: the next one) reports a read error, and so
// does every later one until the file is closed.
void FileFailRead(int n);
// The n-th FileDelete, or FileRename, from now that would be done does
// nothing and returns 0, as a file the system holds on to would.
void FileFailDelete(int n);
void FileFailRename(int n);
// The n-th FileCreate, or FileOpenRead, from now that would be done opens
// nothing and returns 0, as a full directory or a locked file would.
void FileFailCreate(int n);
void FileFailOpen(int n);
void FileFaultsClear();

// The calls that a fault can strike, counted where it would (a delete or a
// rename that would be done, a FileGetc of an open file that still reads, a
// close of a file being written), so that a test can arm the n-th of each.
struct FileCalls {
    int open = 0, read = 0, write = 0, close = 0, create = 0, rename = 0, remove = 0;
};
FileCalls FileCallCounts();
void FileCallCountsClear();
