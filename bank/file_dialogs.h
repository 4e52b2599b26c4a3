#pragma once
// The load dialog with its file list, and the save dialog with its on-screen
// keyboard.

void LoadDialog();
void SaveDialog();
