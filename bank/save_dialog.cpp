// The save dialog: row 0 saves under the bank's name, row 1 opens the
// on-screen keyboard for a new one.
#include "bank/save_dialog.h"

#include <cstring>

#include "bank/effect_bank.h"
#include "bank/file_dialogs.h"
#include "bank/load_save.h"
#include "bank/onscreen_keyboard.h"
#include "core/events.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "kit.h"

namespace {

const char kDefaultName[] = "temp.jub";
const char kKeyboardRow[] = "<< input Key-board >>";
constexpr int kNameLimit = 15;
constexpr int kWorkingCopySize = 80;

const char* RowText(int row) { return row == 0 ? Bank.BankFileName : kKeyboardRow; }

void DrawSaveRow(int x1, int x2, int y1, int row, bool highlighted, int colour) {
    HidePointer();
    if (highlighted)
        DrawRowField(x1, x2, y1 + 20 * row + 4, RowText(row), 8, 1, 15);
    else
        DrawRowField(x1, x2, y1 + 20 * row + 4, RowText(row), colour, 15, 9);
    ShowPointer();
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void NormalizeFileName(char* destination, const char* name, int baseLimit) {
    const int n = int(std::strlen(name));
    // The directory part ends after the last separator, found walking the
    // name forward so that no second byte of a two-byte character counts.
    int base = 0;
    for (int i = 0; int w = SjisCharLength(name + i); i += w)
        if (w == 1 && IsSeparator(name[i])) base = i + 1;
    // The extension: a '.' among the last five characters of the file name.
    int end = n;
    const char* extension = ".jub";
    for (int i = n - 1; i >= n - 5 && i >= base; --i)
        if (name[i] == '.') {
            end = i;
            extension = name + i;
            break;
        }
    const int cut = base + SjisFit(name + base, end - base < baseLimit ? end - base : baseLimit);
    std::memcpy(destination, name, size_t(cut));
    std::strcpy(destination + cut, extension);
}

int ChooseSaveName(int x1, int y1, int x2, int y2, int colour) {
    HidePointer();
    GrcgSetColor(0xC0, colour);
    FillBox(x1, y1, x2, y2);
    GrcgSetColor(0xC0, 8);
    FillBox(x1, y1 + 21, x2, y1 + 22);
    GrcgOff();
    if (Bank.BankFileName[0] == '\0') std::strcpy(Bank.BankFileName, kDefaultName);
    DrawSaveRow(x1, x2, y1, 0, false, colour);
    DrawSaveRow(x1, x2, y1, 1, false, colour);
    ShowPointer();
    DrainEvents();

    int row = -1;
    uint16_t e;
    for (;;) {
        e = WaitEvent();
        if (e != EvPlainMove) break;
        int16_t mx, my;
        GetPointerPos(&mx, &my);
        if (row >= 0 && x1 < mx && mx < x2 && y1 + 20 * row + 4 < my && my < y1 + 20 * row + 19) continue;
        if (row >= 0) DrawSaveRow(x1, x2, y1, row, false, colour);
        row = -1;
        if (x1 < mx && mx < x2 && y1 + 4 < my && my < y1 + 39) {
            row = (my - y1 - 4) / 20;
            DrawSaveRow(x1, x2, y1, row, true, colour);
        }
    }

    int result = 0;
    if (IsMouseEvent(e) && (e & EvLeftPress) && row >= 0) {
        char working[sizeof Bank.BankFileName];
        std::strcpy(working, Bank.BankFileName);
        int r = 1;
        int baseLimit = kDosBaseName;
        if (row == 1) {
            // The keyboard edits at most 79 bytes.
            working[SjisFit(working, kWorkingCopySize - 1)] = '\0';
            r = OnScreenKeyboard(working, kNameLimit, x1, x2, y1 + 4, 9, 15, colour);
        } else {
            // The bank's own name keeps its whole base name.
            baseLimit = int(sizeof Bank.BankFileName);
        }
        if (r > 0) {
            char normal[sizeof Bank.BankFileName + 5];
            NormalizeFileName(normal, working, baseLimit);
            // A name the bank cannot hold with its extension is saved as it is.
            if (std::strlen(normal) < sizeof Bank.BankFileName) std::strcpy(Bank.BankFileName, normal);
            result = 1;
        }
    }
    DrainEvents();
    return result;
}

namespace {

void SaveConfirmed(int confirmed) {
    if (confirmed == 1 && SaveBank(Bank.BankFileName) != 0) PutText(4, 24, Say(Msg::CannotSaveBank), 1);
}

}  // namespace

void SaveDialog() {
    RunFileDialog({.width = 208, .height = 80, .title = "Save JUB File", .choose = ChooseSaveName, .chosen = SaveConfirmed});
}
