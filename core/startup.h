#pragma once
// The program's life: the command line, start-up and shut-down.
#include <cstdint>

constexpr int kHostPathSize = 4096;  // host paths are longer than DOS's 128 bytes

// What the command line gave.
struct CommandLineState {
    char ProgramPath[kHostPathSize] = {};  // argv[0]: the pattern file lies beside it
    int16_t LcdOption = 0;                 // 1 after the /n or -n switch: the LCD palette
    int16_t PlayOption = 0;                // 1 after the /p or -p switch: every change plays the current effect
    int16_t EnglishOption = 0;             // 1 after the /e or -e switch: the texts in English
};
extern CommandLineState CommandLine;

// 0, or 1 when a bank name is too long for the bank (the message is out).
int ParseCommandLine(int argc, char** argv);
int StartUp();
void ShutDown();
void ResetEgcPlanes();
void* FarAlloc(uint16_t bytes);
void FarFree(void* p);
// The first screen: DrawMainScreen with the pointer hidden, then the groups.
void ShowFirstScreen();
