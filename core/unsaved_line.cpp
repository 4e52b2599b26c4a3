// The unsaved-changes lines, on row 24 where a dialog's own message stands.
#include "core/unsaved_line.h"

#include <cstring>

#include "bank/effect_bank.h"
#include "core/messages.h"
#include "kit.h"

namespace {

constexpr int kColumn = 4, kRow = 24;

const Msg kLines[] = {Msg::UnsavedOnQuit, Msg::UnsavedOnLoad};

}  // namespace

bool ShowUnsavedLine(UnsavedLine line) {
    if (!BankUnsaved()) return false;
    PutText(kColumn, kRow, Say(kLines[line]), 1);
    return true;
}

void ClearUnsavedLine(UnsavedLine line) {
    // A cell a byte: as many blanks as the line has bytes.
    char blank[80];
    size_t n = std::strlen(Say(kLines[line]));
    if (n > sizeof blank - 1) n = sizeof blank - 1;
    std::memset(blank, ' ', n);
    blank[n] = '\0';
    PutText(kColumn, kRow, blank, 1);
}
