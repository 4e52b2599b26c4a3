#pragma once
// Conversions between the editor's Shift-JIS and the host's UTF-8.
#include <string>

// False when the text has a character with no Shift-JIS form.
bool Utf8ToSjis(const std::string& utf8, std::string& sjis);
// Bytes that are no Shift-JIS become U+FFFD.
std::string SjisToUtf8(const std::string& sjis);
// A Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
inline bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// DOS names ignore the case of ASCII letters only.
inline int AsciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
