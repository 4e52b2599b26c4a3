#pragma once
// Test hooks of the file services: make them fail on purpose, as a full disk
// or a bad sector would. Each hook fires once; FileFaultsClear disarms all.

// The n-th FileWrite from now (1: the next one) takes nothing and returns 0.
void FileFailWrite(int n);
// The next FileClose of a file being written cannot write out its buffer.
void FileFailCloseFlush();
// The n-th FileGetc from now (1: the next one) reports a read error, and so
// does every later one until the file is closed.
void FileFailRead(int n);
// The n-th FileDelete, or FileRename, from now that would be done does
// nothing and returns 0, as a file the system holds on to would.
void FileFailDelete(int n);
void FileFailRename(int n);
void FileFaultsClear();
