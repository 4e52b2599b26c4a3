#pragma once
// The delete and reverse dialog: one range s..e (positions 1-255) of one
// effect (number 1-32) is removed, or put in the opposite order.

enum DeleteReverseMode { DialogDelete = 1, DialogReverse = 2 };
void DeleteReverseDialog(int mode);  // DialogDelete, DialogReverse

// Both build the result in the edit buffer from the effect's slot, with the
// undo buffer holding the slot as it was, and leave the effect current.
// Words behind the effect's ending 0 count as 0, so no leftover comes back;
// a range with s above e + 1 changes no value.
void DeleteRange(int no, int s, int e);
void ReverseRange(int no, int s, int e);
