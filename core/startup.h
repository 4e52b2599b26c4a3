#pragma once
// The program's life: the command line, start-up and shut-down.
#include <cstdint>

constexpr int kHostPathSize = 4096;  // host paths are longer than DOS's 128 bytes

extern char ProgramPath[kHostPathSize];
extern int16_t LcdOption;
// 1 when the switch -p is on the command line: every change plays the
// current effect, as SPACE does.
extern int16_t PlayOption;

// 0, or 1 when a bank name is too long for the bank (the message is out).
int ParseCommandLine(int argc, char** argv);
int StartUp();
void ShutDown();
void ResetEgcPlanes();
void* FarAlloc(uint16_t bytes);
void FarFree(void* p);
// The first screen: DrawMainScreen with the pointer hidden, then the groups.
void ShowFirstScreen();
