#pragma once
// The line on the message row that tells of unsaved changes while the quit
// question or the load list waits for the user.

enum UnsavedLine {
    UnsavedOnQuit,  // "変更が保存されていません"
    UnsavedOnLoad,  // "別のファイルを読み込むと保存していない変更は失われます"
};

// Shows the line when the bank has unsaved changes, blanks after it to the
// row's end: true when it did.
bool ShowUnsavedLine(UnsavedLine line);
// Clears the line from the message row, to the row's end.
void ClearUnsavedLine(UnsavedLine line);
