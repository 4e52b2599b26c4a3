#pragma once
// What the page's C library lacks and the kit's file services call (every
// source of the page sees this first).
#include <stdio.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
// A rename that never replaces a file: with RENAME_NOREPLACE it fails with
// EEXIST when the new name is taken.
extern "C" int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned int flags);
#endif
