#pragma once
// Copies path into dest with its extension replaced by, or extended with, ext
// (at most three characters); an empty ext makes a plain copy. Shift-JIS
// aware: the second byte of a two-byte character is never a '.' or a
// separator. Both '\' and '/' separate directories. dest needs room for the
// path plus 4 bytes.
void ChangeExtension(char* dest, const char* path, const char* ext);
