// The load dialog: a list of the bank files of the current directory, which
// scrolls while the pointer rests just above or below it, and loads the file
// clicked.
#include "bank/load_dialog.h"

#include <cstdio>
#include <cstring>

#include "bank/effect_bank.h"
#include "bank/file_dialogs.h"
#include "bank/load_save.h"
#include "core/events.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "core/unsaved_line.h"
#include "editor/main_screen.h"
#include "kit.h"

// Builds the list with a DOS file search: ChooseFile turns each search record into a memory block
// holding a display line and the whole name, then PickFromList runs the mouse loop over those
// blocks and gives back an index. The picked name goes to ChosenFileName, and LoadChosenFile loads
// from there. A request from the host, taken by TakeOpenRequest, goes through the same buffer and
// the same load, so both ways in treat the bank's name alike.
char ChosenFileName[128];
char OpenRequestName[128];
int OpenRequestResult = -1;

namespace {

constexpr uint16_t kNoRoom = 0xFFF8;

// The search writes each file it finds over the one before, so a record has to be turned into its
// entry before FindNext runs.
uint8_t SearchRecord[43];
uint16_t EntryBlocks[kMaxListEntries];

const char* EntryLine(uint16_t block) { return static_cast<const char*>(SegmentPointer(block)); }
const char* EntryName(uint16_t block) { return EntryLine(block) + kEntryLineSize; }

// Low byte first: the bytes 0x34, 0x12 give 0x1234.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A message in the list box.
void ShowListMessage(int x1, int y1, const char* text) {
    HidePointer();
    PutGraphicText(x1 + 4, y1 + 4, 16, text, 9);
    ShowPointer();
}

// Until a key, a click, a release or a movement with a button or shift key
// held; a leave request ends the wait too.
void WaitForAction() {
    while (WaitEvent() == EvPlainMove) {
    }
}

}  // namespace

void MakeEntryLine(char* line, const uint8_t* record) {
    char name[13];
    std::memcpy(name, record + 0x1E, 12);
    name[12] = '\0';
    // DOS packs both: date 0x1A21 is year 13, month 1, day 1 and shows as 93/01/01; time 0x6DA0
    // shows as 13:45. The seconds in the low five bits of the time are not shown.
    const uint16_t time = Get16(record + 0x16), date = Get16(record + 0x18);
    // The high half is widened before the shift, since a uint16_t would become a signed int and
    // 0x8000 or more would run into its sign bit.
    const long size = long(uint32_t(Get16(record + 0x1A)) | uint32_t(Get16(record + 0x1C)) << 16);
    std::snprintf(line, kEntryLineSize, "%-12s %5ld %02d/%02d/%02d %02d:%02d", name, size,
                  (1980 + (date >> 9)) % 100, (date >> 5) & 0x0F, date & 0x1F, time >> 11, (time >> 5) & 0x3F);
}

void DrawListRow(int x1, int x2, int y, uint16_t entry, int background, int shadow, int colour) {
    char line[kEntryLineSize];
    std::memcpy(line, EntryLine(entry), sizeof line);
    HidePointer();
    DrawRowField(x1, x2, y, line, background, shadow, colour);
    ShowPointer();
}

void DrawListPage(int x1, int y1, int x2, int y2, int colour, const uint16_t* entries, int n, int rows) {
    HidePointer();
    GrcgSetColor(0xC0, colour);
    FillBox(x1, y1, x2, y2);
    GrcgOff();
    {
        ClipTo box(x1, y1, x2, y2);
        // A row is drawn only when its 16 pixels of text fit above the lower margin. With y1 = 0
        // and y2 = 100, row 4 starts at 68 and passes (80 >= 68), row 5 at 84 does not: five rows,
        // as PickFromList counts them.
        for (int i = 0; i < n && i < rows && y2 - 20 >= y1 + 4 + 16 * i; ++i) {
            // The shadow goes first, one pixel right and down, so that the text lies over it.
            PutGraphicText(x1 + 5, y1 + 5 + 16 * i, 16, EntryLine(entries[i]), 15);
            PutGraphicText(x1 + 4, y1 + 4 + 16 * i, 16, EntryLine(entries[i]), 9);
        }
    }
    ShowPointer();
}

int PickFromList(int x1, int y1, int x2, int y2, int colour, const uint16_t* entries, int count) {
    const int rows = (y2 - y1 - 8) / 16;
    const int visible = rows < count ? rows : count;
    DrawListPage(x1, y1, x2, y2, colour, entries, count, rows);
    // h is the highlighted row counted from the top of the view, -1 for none; top is the entry in
    // the first row, and drawnTop the top last painted, so that a page is redrawn only when it
    // moved.
    int h = -1, top = 0, drawnTop = 0;
    // Needs h >= 0, and top unchanged since the row was highlighted.
    auto paintRow = [&](bool highlighted) {
        if (highlighted)
            DrawListRow(x1, x2, y1 + 16 * h + 4, entries[top + h], 8, 1, 15);
        else
            DrawListRow(x1, x2, y1 + 16 * h + 4, entries[top + h], colour, 15, 9);
    };
    auto inList = [&](int mx) { return x1 < mx && mx < x2; };
    uint16_t e;
    for (;;) {
        int pass = 0;
        e = WaitEvent();
        if (e != EvPlainMove) break;
        int16_t mx, my;
        GetPointerPos(&mx, &my);
        // Still on the highlighted row: nothing to repaint.
        if (h >= 0 && inList(mx) && y1 + 16 * h + 4 < my && my < y1 + 16 * h + 19) continue;
        // The bounds keep h between 0 and visible - 1, so top + h stays a valid entry even when
        // the list is shorter than the box.
        if (inList(mx) && y1 + 4 < my && my < y1 + 16 * visible + 3) {
            HidePointer();
            if (h >= 0) paintRow(false);
            h = (my - y1 - 4) / 16;
            paintRow(true);
            ShowPointer();
            continue;
        }
        // Off the rows the highlight goes before any scrolling, while top still names the entry it
        // was painted for; a click out here then chooses nothing.
        if (h >= 0) paintRow(false);
        h = -1;
        // Resting in a band scrolls one entry every fourth pass: upward with
        // a frame's pause a step, downward as fast as the loop runs. What
        // happens meanwhile is dropped.
        while (inList(mx) && y1 - 12 < my && my < y1 + 5 && !LeaveRequested()) {
            if (++pass > 3) {
                pass = 0;
                if (top > 0) --top;
                if (top != drawnTop) {
                    DrawListPage(x1, y1, x2, y2, colour, entries + top, count - top, rows);
                    drawnTop = top;
                }
                WaitFrames(1);
            }
            PollEvent();
            GetPointerPos(&mx, &my);
        }
        while (inList(mx) && y1 + 16 * rows + 3 < my && my < y1 + 16 * rows + 19 && !LeaveRequested()) {
            if (++pass > 3) {
                pass = 0;
                ++top;
                // A list shorter than the box makes this negative (3 entries, 5 rows: -2), which
                // the next line brings back to 0.
                if (top > count - rows) top = count - rows;
                if (top < 0) top = 0;
                if (top != drawnTop) {
                    DrawListPage(x1, y1, x2, y2, colour, entries + top, count - top, rows);
                    drawnTop = top;
                }
            }
            PollEvent();
            GetPointerPos(&mx, &my);
        }
    }
    // Only a left press on a highlighted row chooses; whatever else ended the loop gives -1.
    const int index = IsMouseEvent(e) && (e & EvLeftPress) && h >= 0 ? top + h : -1;
    DrainEvents();
    return index;
}

int ChooseFile(int x1, int y1, int x2, int y2, int colour) {
    HidePointer();
    GrcgSetColor(0xC0, colour);
    FillBox(x1, y1, x2, y2);
    GrcgOff();
    ShowPointer();
    DrainEvents();

    SetDta(SearchRecord);
    int count = 0;
    bool noMemory = false;
    for (int more = FindFirst("*.JUB", 0x20); more && count < kMaxListEntries; more = FindNext()) {
        // The whole name is loaded; one the bank cannot hold is not listed.
        const char* whole = FoundFileName();
        const size_t length = std::strlen(whole);
        // Keeps the later copy into Bank.BankFileName within its size, terminator included.
        if (length >= sizeof Bank.BankFileName) continue;
        const uint16_t block = TempAlloc(uint16_t(kEntryLineSize + length + 1));
        // Entries made so far still form the list; with none, the message waits for the user
        // below.
        if (block == kNoRoom) {
            ShowListMessage(x1, y1, Say(Msg::NoMemoryForList));
            noMemory = true;
            break;
        }
        EntryBlocks[count++] = block;
        char* entry = static_cast<char*>(SegmentPointer(block));
        MakeEntryLine(entry, SearchRecord);
        std::memcpy(entry + kEntryLineSize, whole, length + 1);
    }

    int index = -1;
    if (count > 0) {
        index = PickFromList(x1, y1, x2, y2, colour, EntryBlocks, count);
    } else {
        // Either message stays until the user acts.
        if (!noMemory) ShowListMessage(x1, y1, Say(Msg::NoFiles));
        WaitForAction();
    }
    int result = 0;
    // Picking the file the bank already has counts as no choice, so it is not loaded again.
    if (index >= 0 && std::strcmp(EntryName(EntryBlocks[index]), Bank.BankFileName) != 0) {
        std::strcpy(ChosenFileName, EntryName(EntryBlocks[index]));
        result = 1;
    }
    // Comes after the name is copied out, for the names live in these blocks.
    if (count > 0) TempRelease(EntryBlocks[0]);
    DrainEvents();
    return result;
}

int LoadChosenFile() {
    // The bank's old name stays in place during the load and survives a failed one.
    const int r = LoadBank(ChosenFileName);
    if (r == 0)
        std::strcpy(Bank.BankFileName, ChosenFileName);
    else
        PutText(4, 24, Say(Msg::CannotOpenBank), 1);
    return r;
}

bool TakeOpenRequest() {
    if (OpenRequestName[0] == '\0') return false;
    std::memcpy(ChosenFileName, OpenRequestName, sizeof ChosenFileName);
    ChosenFileName[sizeof ChosenFileName - 1] = '\0';
    // Cleared before the load, so that one request is taken once whatever its result; an empty
    // name means that none waits.
    OpenRequestName[0] = '\0';
    OpenRequestResult = std::strcmp(ChosenFileName, Bank.BankFileName) == 0 ? 0 : LoadChosenFile();
    DrainEvents();
    return true;
}

namespace {

// Carries from ChooseTellingUnsaved to LoadChosen whether the line was put up, so that only a line
// really shown is taken down.
bool ToldUnsaved = false;

// While the list is open, a line says that a load drops the unsaved changes.
int ChooseTellingUnsaved(int x1, int y1, int x2, int y2, int colour) {
    ToldUnsaved = ShowUnsavedLine(UnsavedOnLoad);
    return ChooseFile(x1, y1, x2, y2, colour);
}

// The bank takes the chosen name only with the chosen file.
void LoadChosen(int chosen) {
    if (ToldUnsaved) ClearUnsavedLine(UnsavedOnLoad);
    ToldUnsaved = false;
    if (chosen == 1) LoadChosenFile();
}

}  // namespace

void ResetLoadDialogState() {
    ChosenFileName[0] = '\0';
    OpenRequestName[0] = '\0';
    OpenRequestResult = -1;
    ToldUnsaved = false;
}

void LoadDialog() {
    RunFileDialog({.width = 288, .height = 208, .title = "Load JUB File", .choose = ChooseTellingUnsaved, .chosen = LoadChosen});
}
