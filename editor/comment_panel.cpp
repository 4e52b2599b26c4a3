// The comment panel under the graph: the lines of one comment block, with
// TABs expanded to the next column that is a multiple of 8.
#include "bank/effect_bank.h"
#include "core/pointer.h"
#include "editor/main_screen.h"
#include "kit.h"

namespace {

constexpr int kColumns = 80;

}  // namespace

// A double-byte character that would pass column 80 ends the line, so none
// is cut in half.
void ExpandCommentLine(const char* slot, char* out) {
    int o = 0;
    for (int i = 0; i < kColumns && o < kColumns; ++i) {
        unsigned char c = static_cast<unsigned char>(slot[i]);
        if (c == 0) break;
        if (c == '\t') {
            do out[o++] = ' ';
            while (o % 8 != 0 && o < kColumns);
        } else if (SjisCharLength(slot + i) == 2 && i + 1 < kColumns) {
            if (o + 2 > kColumns) break;
            out[o++] = char(c);
            out[o++] = slot[++i];
        } else {
            out[o++] = char(c);
        }
    }
    out[o] = '\0';
}

void ShowComment(int block) {
    HidePointer();
    GrcgSetColor(0xC0, 1);
    FillBox(2, 286, 639, 383);
    GrcgSetColor(0xC0, 15);
    FillBox(0, 284, 635, 381);
    GrcgSetColor(0xC0, 14);
    FillBox(4, 288, 631, 379);
    GrcgOff();
    if (block >= 0 && block < kCommentBlocks && Bank.CommentBuffer) {
        int lines = Bank.commentCount[block];
        if (lines > kCommentLines) lines = kCommentLines;
        for (int i = 0; i < lines; ++i) {
            char text[kColumns + 1];
            ExpandCommentLine(CommentLine(block, i), text);
            GrcgSetColor(0xC0, 14);
            FillBox(8, 288 + 16 * i, 631, 303 + 16 * i);
            GrcgOff();
            ShadowedLabel(8, 288 + 16 * i, text, 9);
        }
    }
    ShowPointer();
}
