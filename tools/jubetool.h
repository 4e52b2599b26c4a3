#pragma once
// What jubetool's commands share: the command line's rules and the bank
// loaded as the editor loads it.
#include <string>

constexpr int kUsageError = 64;
constexpr int kNoMemory = 70;
constexpr int kOutputFailed = 74;  // standard output (or the WAV file) not written whole

// The usage on standard error; returns kUsageError.
int Usage();
// The bank name as the editor spells it: Shift-JIS, at most 127 bytes; false
// after a message.
bool EditorName(const char* word, std::string& sjis);
// The effect number 1-32 of a word, or 0.
int EffectNumber(const char* word);
// A message about a file, named in UTF-8 from its Shift-JIS name:
// "jubetool: NAME: text".
void Tell(const std::string& sjisName, const std::string& text);
// A failed load's or save's message on standard error, naming the file: the
// editor's Shift-JIS message with English beside it, then what the save's
// note says; returns result.
int LoadFailed(int result, const std::string& sjisName);
int SaveFailed(int result, const std::string& sjisName, const char* note);
// The save's note (SaveBankFile's, in Shift-JIS) with English beside it, if
// there is one: a failed save's, or one that saved but could not give up
// the old file.
void TellSaveNote(const std::string& sjisName, const char* note);
// A fresh machine and comment store, and an empty bank under the name:
// 0, else the exit status after a message.
int NewToolBank(const std::string& sjisName);
// The same, and the bank named in Shift-JIS loaded into Bank: 0, else the
// exit status after a message.
int LoadToolBank(const std::string& sjisName);

// The commands of their own files; argv[1] is the command's name.
int WavCommand(int argc, char** argv);
int CheckCommand(int argc, char** argv);
int HeaderCommand(int argc, char** argv);
int GenCommand(int argc, char** argv);
