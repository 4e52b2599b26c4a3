#pragma once
// The dialogs that the main panel's buttons open.

// The three edit buttons (copy, delete, reverse): 0 when the press is on none
// of them, otherwise runs that button's dialog and returns 10.
int ClickEditGroup();
void CopyDialog();
void DeleteReverseDialog(int mode);  // 1 delete, 2 reverse
void NumberInputDialog();
