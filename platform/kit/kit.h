#pragma once
// The display, input, file and memory services the editor calls, written on
// the emulated machine. Strings are NUL-terminated Shift-JIS; unless a
// service says otherwise, 1 means done and 0 failed. Boxes are inclusive.
#include <csignal>
#include <cstdint>

// ---- CPU, ports, vectors -------------------------------------------------
void outp(uint16_t port, uint8_t v);
void outpw(uint16_t port, uint16_t v);
uint8_t inp(uint16_t port);
uint8_t PeekBios(uint16_t addr);         // byte at 0000:addr
void PokeBios(uint16_t addr, uint8_t v);
void DisableInterrupts();
void EnableInterrupts();
using InterruptHandler = void (*)();
InterruptHandler GetVector(int n);
void SetVector(int n, InterruptHandler h);

// Ends-the-program request from outside (SIGTERM, SIGHUP, the headless limit),
// written by signal handlers; the program's waits leave through its normal
// shut-down when it is set.
extern volatile std::sig_atomic_t QuitRequest;
// The window's close button (or the headless script's `close`): an open
// dialog closes as its Cancel would, then the quit question comes up.
extern volatile std::sig_atomic_t CloseRequest;

// ---- Machine and numbers ---------------------------------------------------
constexpr int kMachinePc98 = 0x20, kMachineAt = 0x10;
int DetectMachine();
extern uint32_t RandomSeed;
int Random();  // 0..32767
// The calendar time in seconds: the host clock, or the headless host's virtual clock.
int64_t CalendarTime();
void SetCalendarClock(int64_t (*clock)());

// ---- Shift-JIS bytes -------------------------------------------------------
// A Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
inline bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// The bytes of the character at s, as DOS walks a string: 2 for a lead byte
// and the byte after it, whatever that is, unless it is the terminating NUL
// (a lead byte at the end stands alone); 1 for any other byte; 0 at the NUL.
// Every routine that steps through Shift-JIS text steps by this.
inline int SjisCharLength(const char* s) {
    if (!s[0]) return 0;
    return IsSjisLead(static_cast<unsigned char>(s[0])) && s[1] ? 2 : 1;
}
// The number of leading bytes of text that fit in max bytes without cutting
// a two-byte character.
inline int SjisFit(const char* text, int max) {
    int i = 0;
    while (int n = SjisCharLength(text + i)) {
        if (i + n > max) break;
        i += n;
    }
    return i;
}
// DOS names ignore the case of ASCII letters only.
inline int AsciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// ---- Text screen -----------------------------------------------------------
void ClearTextScreen();
void HideCursor();
void ShowCursor();
void HideFunctionRow();
void PutText(int column, int row, const char* text, int attribute);
int SaveTextScreen(int flag);
void RestoreTextScreen();
void SetTextLines(int lines);
void SetTextMode(uint16_t mode);
void PutDosString(const char* text);  // standard output (in UTF-8) and the text screen at the DOS cursor

// ---- Break key and BIOS flag -------------------------------------------------
void IgnoreBreak();
void AllowBreak();
void SetBiosFlag();
void ClearBiosFlag();

// ---- Keys ------------------------------------------------------------------
void InstallKeyCodes();
void RestoreKeyCodes();
int KeyAvailable();
uint16_t ReadKey();            // 0xFFFF when none
int ShiftState();              // bit 0 SHIFT, bit 3 GRPH, bit 4 CTRL
constexpr int kShiftHeld = 0x01, kGrphHeld = 0x08, kCtrlHeld = 0x10;  // the bits of ShiftState
constexpr int kEditKeys = 11;  // ROLL UP, ROLL DOWN, INS, DEL, UP, LEFT, RIGHT, DOWN, HOME/CLR, HELP, CLR
enum EditKeyRow { EditRowPlain = 0, EditRowShift = 1, EditRowCtrl = 2, EditRowGrph = 3 };
extern uint16_t EditKeyTable[4][kEditKeys];

// ---- Frames ----------------------------------------------------------------
void VsyncStart();
void VsyncStop();
void WaitVsync();
extern volatile uint16_t VsyncCount;

// ---- Graphics screen -------------------------------------------------------
void GraphicsStart();
void GraphicsEnd();
void GraphicsShow();
void ClearGraphics();
int SaveGraphicsPages(int pageMask);
void RestoreGraphicsPages();
void DefaultPalette();
void ApplyPalette();
extern uint8_t Palette[16][3];  // red, green, blue levels 0-15, the palette ApplyPalette shows
extern int LcdPalette;
extern int EmsPresent;  // 1 when expanded memory is there (a host option), else 0

// ---- Drawing ---------------------------------------------------------------
void GrcgSetColor(int mode, int colour);
void GrcgOff();  // port 0x7C <- 0
void FillBox(int x1, int y1, int x2, int y2);
void HLine(int x1, int x2, int y);
void VLine(int x, int y1, int y2);
void Line(int x1, int y1, int x2, int y2);
void InvertBox(int x1, int y1, int x2, int y2, int planeMask);
void SetViewRect(int x1, int y1, int x2, int y2);
struct ViewRect { int x1, y1, x2, y2; };
extern ViewRect View;  // current clipping rectangle, (0,0)-(639,399) after GraphicsStart
void SaveBlock(int col1, int line1, int col2, int line2, void* buffer);
void RestoreBlock(int col1, int line1, int col2, int line2, const void* buffer);
void PutGraphicText(int x, int y, int advance, const char* text, int colour);
void BuildHalfWidthFont();

// ---- Patterns --------------------------------------------------------------
int LoadPatternFile(const char* path);
void PutPattern(int x, int y, int pattern);
int CreateSpriteSlot(int pattern);
void PutSprite(int x, int y, int slot);
void RemoveSprite(int x, int y, int slot);
// Width and height in pixels of a pattern; both 0 when the file has no such pattern.
void PatternSize(int pattern, int* width, int* height);
// Forgets every pattern and sprite slot and frees their pool blocks (tests;
// run it before a PoolReset).
void ResetPatterns();

// ---- Mouse -----------------------------------------------------------------
void MouseInit();
void MouseStart(int rate);
void MouseStop();
void MouseSpeed(int xDivisor, int yDivisor);
void MouseRange(int x1, int y1, int x2, int y2);
void MouseMoveTo(int x, int y);
extern volatile int16_t MouseX, MouseY, MouseButtons;

// ---- Files -----------------------------------------------------------------
// Non-zero when the file can be opened for reading.
int FileExists(const char* name);
// Non-zero when a file of that name is there, whether or not it may be read:
// a name that FileExists refuses may still hold a user's bytes.
int FilePresent(const char* name);
int FileOpenRead(const char* name);
int FileCreate(const char* name);
int FileDelete(const char* name);
void FileClose();
// Non-zero when the file that the last FileClose closed was being written and
// is not whole on disk (a write to it, or writing out its buffer, failed).
int FileCloseFailed();
constexpr int kFileEnd = -1, kFileReadError = -2;
int FileGetc();  // a byte 0-255, kFileEnd at the end of the file, kFileReadError on a read error
int FileWrite(const void* data, uint16_t count);
int FileRename(const char* oldName, const char* newName);
void SetDta(void* area);
int FindFirst(const char* pattern, int attributes);
int FindNext();
// The whole name of the file that FindFirst or FindNext last put into the
// search record, whose name field holds at most its first 12 bytes; "" when
// the search found nothing.
const char* FoundFileName();
extern uint8_t* FileBuffer;
extern uint16_t FileBufferSize;

// ---- Memory pool -----------------------------------------------------------
uint16_t MemAlloc(uint16_t bytes);  // a segment, or 0
uint16_t MemAllocLong(uint32_t bytes);
void MemFree(uint16_t segment);
uint16_t MemLargestFree();          // paragraphs
uint16_t TempAlloc(uint16_t bytes); // a segment, 0xFFF8 when none is left
void TempRelease(uint16_t segment);
void* SegmentPointer(uint16_t segment);     // the far pointer segment:0
uint16_t SegmentOf(const void* p);          // segment + offset / 16 of a pool pointer
// Empties the pool and gives it this many bytes (a host option; tests).
void PoolReset(uint32_t bytes);
constexpr uint32_t kDefaultPoolBytes = 320 * 1024;
