#pragma once
// The program's state as a newly loaded program has it. Each part keeps its
// state in a plain struct of its own: the bank (Bank), the command line
// (CommandLine), the panel's settings (Panel), the stroke under way (Graph),
// the pointer and the poll (Pointer), the effect boxes' highlight
// (EffectBoxes), the on-screen keyboard (ScreenKeyboard); the pop-up
// windows, the dialogs' graph markers, the generated effects' last seeding
// and the half-width font keep theirs behind their own routines.

// Every part back to its state at program start (tests run many programs in
// one process). The pool is left as it is: a caller that empties it resets
// the windows again after that.
void ResetProgramState();
