#pragma once
// Conversions between the editor's Shift-JIS and the host's UTF-8.
#include <string>

#include "kit.h"  // the byte rules of Shift-JIS, shared with the program

// False when the text has a character with no Shift-JIS form.
bool Utf8ToSjis(const std::string& utf8, std::string& sjis);
// Bytes that are no Shift-JIS become U+FFFD.
std::string SjisToUtf8(const std::string& sjis);
