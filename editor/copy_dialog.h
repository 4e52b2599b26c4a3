#pragma once
// The copy dialog: a range of one effect copied into another, or into
// itself, before a position.

void CopyDialog();

// Positions s..e of effect number `from` go into effect number `to` before
// its position x. The result is built in the edit buffer from the two slots
// as they were, keeps at most 255 values, and leaves `to` current with the
// undo buffer holding it as it was. Words behind the source's ending 0
// count as 0.
void CopyRange(int from, int s, int e, int to, int x);
