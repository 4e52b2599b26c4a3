#pragma once
// The version window of a right click: the version and the free memory,
// closed by any key or click.

void ShowVersionWindow();
