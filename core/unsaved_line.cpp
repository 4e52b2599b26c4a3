// The unsaved-changes lines, on row 24 where a dialog's own message stands.
#include "core/unsaved_line.h"

#include <cstring>

#include "bank/effect_bank.h"
#include "core/messages.h"
#include "kit.h"

namespace {

constexpr int kColumn = 4, kRow = 24, kColumns = 80;

const Msg kLines[] = {Msg::UnsavedOnQuit, Msg::UnsavedOnLoad};

// The text, then blanks to the row's end: a longer message that stood on
// the row before (a failed save's) leaves no end of its own behind it.
void PutToRowEnd(const char* text) {
    char row[kColumns - kColumn + 1];
    size_t n = std::strlen(text);
    if (n > sizeof row - 1) n = sizeof row - 1;
    std::memcpy(row, text, n);
    std::memset(row + n, ' ', sizeof row - 1 - n);
    row[sizeof row - 1] = '\0';
    PutText(kColumn, kRow, row, 1);
}

}  // namespace

bool ShowUnsavedLine(UnsavedLine line) {
    if (!BankUnsaved()) return false;
    PutToRowEnd(Say(kLines[line]));
    return true;
}

void ClearUnsavedLine(UnsavedLine) { PutToRowEnd(""); }
