#pragma once
// The program's entry routine: banner, machine check, command line, start-up,
// main loop, shut-down. argv holds Shift-JIS words; argv[0] is the program path.
int JubeMain(int argc, char** argv);
