#pragma once
// The picture the monitor shows: the shown graphics page through the palette
// (level L as 17 x L) with the text screen in front.
#include <cstdint>
#include <string>

struct Machine;
constexpr int kScreenW = 640, kScreenH = 400;

// rgb: 640 * 400 * 3 bytes, rows from the top.
void ComposeScreen(Machine& m, uint8_t* rgb);
// Rows y0 to y1 (exclusive) of the same picture, the others left as they are.
void ComposeScreenRows(Machine& m, int y0, int y1, uint8_t* rgb);
// The rows whose flags (400 of them, as ScreenWatch gives them) are set.
void ComposeChangedRows(Machine& m, const uint8_t* rows, uint8_t* rgb);
bool WritePng(const std::string& path, const uint8_t* rgb, int w = kScreenW, int h = kScreenH);
