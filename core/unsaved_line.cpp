// The unsaved-changes lines, on row 24 where a dialog's own message stands.
#include "core/unsaved_line.h"

#include <cstring>

#include "bank/effect_bank.h"
#include "kit.h"

namespace {

constexpr int kColumn = 4, kRow = 24;

const char* const kLines[] = {
    // "変更が保存されていません"
    "\x95\xcf\x8d\x58\x82\xaa\x95\xdb\x91\xb6\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1",
    // "別のファイルを読み込むと保存していない変更は失われます"
    "\x95\xca\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xde\x82\xc6\x95\xdb"
    "\x91\xb6\x82\xb5\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x95\xcf\x8d\x58\x82\xcd\x8e\xb8\x82\xed\x82\xea\x82\xdc\x82\xb7",
};

}  // namespace

bool ShowUnsavedLine(UnsavedLine line) {
    if (!BankUnsaved()) return false;
    PutText(kColumn, kRow, kLines[line], 1);
    return true;
}

void ClearUnsavedLine(UnsavedLine line) {
    // A cell a byte: as many blanks as the line has bytes.
    char blank[80];
    size_t n = std::strlen(kLines[line]);
    if (n > sizeof blank - 1) n = sizeof blank - 1;
    std::memset(blank, ' ', n);
    blank[n] = '\0';
    PutText(kColumn, kRow, blank, 1);
}
