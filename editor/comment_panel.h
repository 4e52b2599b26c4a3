#pragma once
// The comment panel: the comment lines of the current effect's block.

// Shows the lines of comment block `block` (0 the bank's header, n effect n).
void ShowComment(int block);
// A comment line's 80-byte slot as the panel shows it: TABs expanded to the
// next multiple of 8 columns, at most 80 columns; out holds 81 bytes.
void ExpandCommentLine(const char* slot, char* out);
