#pragma once
// What jubetool's commands share: the command line's rules and the bank
// loaded as the editor loads it.
#include <string>

constexpr int kUsageError = 64;
constexpr int kNoMemory = 70;

// The usage on standard error; returns kUsageError.
int Usage();
// The bank name as the editor spells it: Shift-JIS, at most 127 bytes; false
// after a message.
bool EditorName(const char* word, std::string& sjis);
// The failure's message (or its result, for one that has none), then what
// the save says beside it; returns result.
int Failed(int result, const char* message, const std::string& prefix, const char* note = "");
// A fresh machine and comment store, and the bank named in Shift-JIS loaded
// into Bank: 0, else the exit status after a message.
int LoadToolBank(const std::string& sjisName);

// The commands of their own files; argv[1] is the command's name.
int WavCommand(int argc, char** argv);
int CheckCommand(int argc, char** argv);
int HeaderCommand(int argc, char** argv);
