// Start-up takes over the text and graphics screens, the keys, the break key,
// the retrace interrupt, the mouse and the timer; shut-down gives them back.
#include "core/startup.h"

#include <cstdio>
#include <cstring>

#include "bank/effect_bank.h"
#include "core/change_extension.h"
#include "core/events.h"
#include "core/main_panel.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "editor/main_screen.h"
#include "kit.h"
#include "sound/bgm.h"

CommandLineState CommandLine;

// A failed start-up's line on standard output; name is the file it is about,
// which the English names.
static void StartUpError(Msg m, const char* name = "") {
    static char line[kHostPathSize + 128];
    std::snprintf(line, sizeof line, Say(m), name);
    PutDosString(line);
    PutDosString("\r\n");
}

// A '/' word is a switch only when it is two characters long, so that
// absolute host paths name banks.
static bool IsSwitch(const char* w) { return w[0] == '-' || (w[0] == '/' && w[1] && !w[2]); }

int ParseCommandLine(int argc, char** argv) {
    Bank.BankFileName[0] = '\0';
    std::strncpy(CommandLine.ProgramPath, argv[0], sizeof CommandLine.ProgramPath - 1);
    CommandLine.ProgramPath[sizeof CommandLine.ProgramPath - 1] = '\0';
    // The switches first, so that -e anywhere words the message about a name.
    for (int i = 1; i < argc; ++i) {
        if (!IsSwitch(argv[i])) continue;
        const char s = char(argv[i][1] | 0x60);
        if (s == 'n') CommandLine.LcdOption = 1;
        if (s == 'p') CommandLine.PlayOption = 1;
        if (s == 'e') CommandLine.EnglishOption = 1;
    }
    for (int i = 1; i < argc; ++i) {
        const char* w = argv[i];
        if (IsSwitch(w)) continue;
        if (std::strlen(w) >= sizeof Bank.BankFileName) {
            StartUpError(Msg::NameTooLong, w);
            return 1;
        }
        std::strcpy(Bank.BankFileName, w);
    }
    return 0;
}

void ResetEgcPlanes() {
    if (!(PeekBios(0x054D) & 0x40)) return;
    outp(0x7C, 0x80);
    outp(0x6A, 0x07);
    outp(0x6A, 0x05);
    outpw(0x04A0, 0xFFF0);
    outp(0x6A, 0x04);
    outp(0x6A, 0x06);
    outp(0x7C, 0x00);
}

void* FarAlloc(uint16_t bytes) {
    uint16_t seg = MemAlloc(bytes);
    if (!seg) {
        PutText(1, 24, Say(Msg::NoMemory), 1);
        return nullptr;
    }
    return SegmentPointer(seg);
}

void FarFree(void* p) { MemFree(SegmentOf(p)); }

int StartUp() {
    static char PatternFileName[kHostPathSize + 8];
    ChangeExtension(PatternFileName, CommandLine.ProgramPath, "BFT");
    SaveTextScreen(1);
    SetTextLines(25);
    SetTextMode(0xD190);
    HideFunctionRow();
    HideCursor();
    ClearTextScreen();
    SetBiosFlag();
    IgnoreBreak();
    SaveGraphicsPages(1);
    ResetEgcPlanes();
    GraphicsStart();
    VsyncStart();
    InstallKeyCodes();
    // Cursor and editing keys give the same codes with SHIFT or CTRL held.
    for (int i = 0; i < kEditKeys; ++i) {
        EditKeyTable[EditRowShift][i] = EditKeyTable[EditRowPlain][i];
        EditKeyTable[EditRowCtrl][i] = EditKeyTable[EditRowPlain][i];
    }
    MouseInit();
    MouseStart(1);
    MouseSpeed(8, 8);
    MouseRange(0, 0, 639, 399);
    MouseMoveTo(320, 200);
    int count = LoadPatternFile(PatternFileName);
    if (count < 1 || count > 511) {
        StartUpError(Msg::PatternFileError, PatternFileName);
        return 1;
    }
    if (bgm_init(1024) != 0) {
        StartUpError(Msg::BgmInitError);
        return 1;
    }
    Pointer.PointerShape = kArrowPointer;
    // A pattern file without the effect box's highlight is no file for us.
    EffectBoxes.MarkerSlot = int16_t(CreateSpriteSlot(61));
    if (EffectBoxes.MarkerSlot < 0) {
        StartUpError(Msg::PatternFileError, PatternFileName);
        return 1;
    }
    if (CommandLine.LcdOption == 1) LcdPalette = 1;
    ApplyPalette();
    GraphicsShow();
    RandomSeed = uint32_t(CalendarTime()) & 0xFFFFu;
    // An editor without the comment store would save banks stripped of
    // their comment lines, so start-up stops here. The message on row 24 is
    // black on a screen that is still empty, so it goes to standard output
    // as well, as the other start-up failures do.
    Bank.CommentBuffer = static_cast<char*>(FarAlloc(kCommentStoreSize));
    if (!Bank.CommentBuffer) {
        StartUpError(Msg::NoMemory);
        return 1;
    }
    DiscardKeys();
    PollEvent();
    BuildEffectBoxTable();
    return 0;
}

// The pointer is drawn already: it stays hidden while the whole screen is
// painted, so that its saved block holds the painted screen.
void ShowFirstScreen() {
    HidePointer();
    DrawMainScreen();
    ShowPointer();
    DrawStrideRow();
    DrawModeGroup();
    DrawEditGroup();
    DrawPhaseRow();
}

void ShutDown() {
    if (Bank.CommentBuffer) {
        FarFree(Bank.CommentBuffer);
        Bank.CommentBuffer = nullptr;
    }
    WaitVsync();
    outp(0xA6, 0);
    ClearGraphics();
    outp(0xA4, 0);
    bgm_term();
    MouseStop();
    VsyncStop();
    DiscardKeys();
    RestoreKeyCodes();
    RestoreGraphicsPages();
    DefaultPalette();
    GraphicsEnd();
    ClearBiosFlag();
    AllowBreak();
    RestoreTextScreen();
    ShowCursor();
}
