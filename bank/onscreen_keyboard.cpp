// The on-screen keyboard: 61 keys in a window of its own, clicked with the
// mouse or typed on the real keyboard to edit the name that the save dialog
// shows in its name row.
#include "bank/onscreen_keyboard.h"

#include <cstring>

#include "core/events.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "core/window.h"
#include "kit.h"

namespace {

// A key: a box in colour 14.
constexpr ButtonRect Key(int x1, int y1, int x2, int y2) {
    return {.kind = KindFill, .x1 = int16_t(x1), .y1 = int16_t(y1), .x2 = int16_t(x2), .y2 = int16_t(y2), .colour = 14};
}
// A key's label: shadowed text in colour 8.
constexpr ButtonRect KeyLabel(int x1, int y1, int x2, int y2, const char* text) {
    return {.kind = KindLabel, .x1 = int16_t(x1), .y1 = int16_t(y1), .x2 = int16_t(x2), .y2 = int16_t(y2), .data = text,
            .colour = 8};
}

}  // namespace

const ButtonRect KeyTable[kKeyboardKeys + 1] = {
    Key(4, 4, 26, 26),
    Key(28, 4, 50, 26),
    Key(52, 4, 74, 26),
    Key(76, 4, 98, 26),
    Key(100, 4, 122, 26),
    Key(124, 4, 146, 26),
    Key(148, 4, 170, 26),
    Key(172, 4, 194, 26),
    Key(196, 4, 218, 26),
    Key(220, 4, 242, 26),
    Key(244, 4, 266, 26),
    Key(268, 4, 290, 26),
    Key(292, 4, 314, 26),
    Key(316, 4, 338, 26),
    Key(340, 4, 362, 26),
    Key(4, 28, 38, 50),
    Key(40, 28, 62, 50),
    Key(64, 28, 86, 50),
    Key(88, 28, 110, 50),
    Key(112, 28, 134, 50),
    Key(136, 28, 158, 50),
    Key(160, 28, 182, 50),
    Key(184, 28, 206, 50),
    Key(208, 28, 230, 50),
    Key(232, 28, 254, 50),
    Key(256, 28, 278, 50),
    Key(280, 28, 302, 50),
    Key(304, 28, 326, 50),
    Key(328, 28, 362, 50),
    Key(4, 52, 50, 74),
    Key(52, 52, 74, 74),
    Key(76, 52, 98, 74),
    Key(100, 52, 122, 74),
    Key(124, 52, 146, 74),
    Key(148, 52, 170, 74),
    Key(172, 52, 194, 74),
    Key(196, 52, 218, 74),
    Key(220, 52, 242, 74),
    Key(244, 52, 266, 74),
    Key(268, 52, 290, 74),
    Key(292, 52, 314, 74),
    Key(316, 52, 338, 74),
    Key(340, 50, 362, 74),
    Key(4, 76, 62, 98),
    Key(64, 76, 86, 98),
    Key(88, 76, 110, 98),
    Key(112, 76, 134, 98),
    Key(136, 76, 158, 98),
    Key(160, 76, 182, 98),
    Key(184, 76, 206, 98),
    Key(208, 76, 230, 98),
    Key(232, 76, 254, 98),
    Key(256, 76, 278, 98),
    Key(280, 76, 302, 98),
    Key(304, 76, 326, 98),
    Key(328, 76, 362, 98),
    Key(76, 100, 266, 122),
    Key(268, 100, 290, 122),
    Key(292, 100, 314, 122),
    Key(316, 100, 338, 122),
    Key(340, 100, 362, 122),
    {.kind = KindEnd},
};

// Each key's label, a shadowed label in colour 8 at its place; the record
// keeps its key's far corner. A key gives the label's first character, or
// its second while shift is on.
const ButtonRect KeyLabelTable[kKeyboardKeys + 1] = {
    KeyLabel(4, 8, 26, 26, "ESC"),
    KeyLabel(32, 8, 50, 26, "1!"),
    KeyLabel(56, 8, 74, 26, "2\""),
    KeyLabel(80, 8, 98, 26, "3#"),
    KeyLabel(104, 8, 122, 26, "4$"),
    KeyLabel(128, 8, 146, 26, "5%"),
    KeyLabel(152, 8, 170, 26, "6&"),
    KeyLabel(176, 8, 194, 26, "7'"),
    KeyLabel(200, 8, 218, 26, "8("),
    KeyLabel(224, 8, 242, 26, "9)"),
    KeyLabel(248, 8, 266, 26, "0 "),
    KeyLabel(272, 8, 290, 26, "-="),
    KeyLabel(296, 8, 314, 26, "^`"),
    KeyLabel(320, 8, 338, 26, "\\|"),
    KeyLabel(344, 8, 362, 26, "BS"),
    KeyLabel(4, 32, 38, 50, "TAB"),
    KeyLabel(44, 32, 62, 50, "Q"),
    KeyLabel(68, 32, 86, 50, "W"),
    KeyLabel(92, 32, 110, 50, "E"),
    KeyLabel(116, 32, 134, 50, "R"),
    KeyLabel(140, 32, 158, 50, "T"),
    KeyLabel(164, 32, 182, 50, "Y"),
    KeyLabel(188, 32, 206, 50, "U"),
    KeyLabel(212, 32, 230, 50, "I"),
    KeyLabel(236, 32, 254, 50, "O"),
    KeyLabel(260, 32, 278, 50, "P"),
    KeyLabel(284, 32, 302, 50, "@~"),
    KeyLabel(308, 32, 326, 50, "[{"),
    KeyLabel(332, 32, 362, 50, "ENTR"),
    KeyLabel(8, 56, 50, 74, "CTRL"),
    KeyLabel(56, 56, 74, 74, "A"),
    KeyLabel(80, 56, 98, 74, "S"),
    KeyLabel(104, 56, 122, 74, "D"),
    KeyLabel(128, 56, 146, 74, "F"),
    KeyLabel(152, 56, 170, 74, "G"),
    KeyLabel(176, 56, 194, 74, "H"),
    KeyLabel(200, 56, 218, 74, "J"),
    KeyLabel(224, 56, 242, 74, "K"),
    KeyLabel(248, 56, 266, 74, "L"),
    KeyLabel(272, 56, 290, 74, ";+"),
    KeyLabel(296, 56, 314, 74, ":*"),
    KeyLabel(320, 56, 338, 74, "]}"),
    KeyLabel(344, 56, 362, 74, "\x81\xa5"),  // ▼
    KeyLabel(8, 80, 62, 98, "SHIFT"),
    KeyLabel(68, 80, 86, 98, "Z"),
    KeyLabel(92, 80, 110, 98, "X"),
    KeyLabel(116, 80, 134, 98, "C"),
    KeyLabel(140, 80, 158, 98, "V"),
    KeyLabel(164, 80, 182, 98, "B"),
    KeyLabel(188, 80, 206, 98, "N"),
    KeyLabel(212, 80, 230, 98, "M"),
    KeyLabel(236, 80, 254, 98, ",<"),
    KeyLabel(260, 80, 278, 98, ".>"),
    KeyLabel(284, 80, 302, 98, "/?"),
    KeyLabel(308, 80, 326, 98, "__"),
    KeyLabel(332, 80, 362, 98, "SFT"),
    KeyLabel(76, 100, 266, 122, "  "),
    KeyLabel(272, 104, 290, 122, "\x81\xa9"),  // ←
    KeyLabel(296, 104, 314, 122, "\x81\xaa"),  // ↑
    KeyLabel(320, 104, 338, 122, "\x81\xab"),  // ↓
    KeyLabel(344, 104, 362, 122, "\x81\xa8"),  // →
    {.kind = KindEnd},
};

KeyboardState ScreenKeyboard;

namespace {

// Added to the tables' coordinates for painting and subtracted from the pointer's for hit-testing:
// the "1!" key, at 28, 4 in the table, stands at 208, 94 on the screen.
constexpr int kX = 180, kY = 90;  // the window's corner, the tables' origin
constexpr int16_t kKeyboardPointer = 31;

// The start of the character before byte position c.
int PreviousChar(const char* text, int c) {
    int i = 0, start = 0;
    // Walks forward from the start, because the second byte of a Shift-JIS character can have the
    // value of a first byte or of an ASCII character, so stepping back from c would be ambiguous.
    // With "A" and one two-byte character, c = 3 gives 1; c = 0 gives 0.
    while (i < c) {
        start = i;
        int n = SjisCharLength(text + i);
        if (n == 0) break;
        i += n;
    }
    return start;
}

// Until either button goes up; a leave request ends the wait too.
void WaitRelease() {
    for (;;) {
        uint16_t e = WaitEvent();
        // The caller is not told which event ended the wait, so OnScreenKeyboard asks
        // LeaveRequested again after HitKey. Other events taken here are dropped.
        if (e == EvLeave || (IsMouseEvent(e) && (e & (EvLeftRelease | EvRightRelease)))) return;
    }
}

// The 5 x 5 square under "SHIFT": red while shift is on, the window's colour
// while it is off.
void PaintShiftIndicator() {
    HidePointer();
    GrcgSetColor(0xC0, ScreenKeyboard.KeyShift ? 2 : 13);
    FillBox(188, 190, 192, 194);
    GrcgOff();
    ShowPointer();
}

}  // namespace

void ToggleCursor(int x1, int y, int cursor) {
    HidePointer();
    InvertBox(x1 + 4 + 8 * cursor, y, x1 + 11 + 8 * cursor, y + 15, 15);
    ShowPointer();
    ScreenKeyboard.CursorShown = int16_t(!ScreenKeyboard.CursorShown);
}

void DrawNameField(char* text, int x1, int x2, int y, int textColour, int shadow, int background) {
    // What does not fit is cut off, never half a two-byte character.
    if (8 * int(std::strlen(text)) > x2 - x1) text[SjisFit(text, (x2 - x1) / 8 - 1)] = '\0';
    HidePointer();
    DrawTextField(x1, x2, y, text, background, shadow, textColour);
    ShowPointer();
    ScreenKeyboard.CursorShown = 0;  // the repaint took the cursor cell away
}

void ApplyKey(int code, char* text, int limit) {
    int n = int(std::strlen(text));
    int c = ScreenKeyboard.KeyCursor < n ? ScreenKeyboard.KeyCursor : n;
    if (code == KeyCodeEscape) {
        text[0] = '\0';
        c = 0;
    } else if (code == KeyCodeEnter || code < 1) {
    } else if (code == KeyCodeBs && c > 0) {
        int p = PreviousChar(text, c);
        std::memmove(text + p, text + c, size_t(n - c + 1));
        c = p;
    } else if (code == KeyCodeLeft && c > 0) {
        c = PreviousChar(text, c);
    } else if (code == KeyCodeRight && c < n) {
        c += SjisCharLength(text + c);
    } else if (code > 32) {
        // A full name first loses its last character, so the name never
        // grows past the limit; a cursor at the end goes back one place.
        if (n >= limit - 1) {
            int cut = SjisFit(text, limit - 1);
            if (c >= limit - 1) {
                c = PreviousChar(text, c);
                if (c > cut) c = cut;
            }
            text[cut] = '\0';
            n = cut;
        }
        std::memmove(text + c + 1, text + c, size_t(n - c + 1));
        text[c++] = char(code);
    }
    // Other codes up to 32 (the blanks among them) change nothing.
    ScreenKeyboard.KeyCursor = int16_t(c);
}

void FlashKey(int x1, int y1, int x2, int y2, bool clicked) {
    HidePointer();
    InvertBox(x1, y1, x2, y2, 15);
    ShowPointer();
    if (clicked) WaitRelease();
    WaitFrames(6);
    HidePointer();
    InvertBox(x1, y1, x2, y2, 15);
    ShowPointer();
}

namespace {

constexpr int kShiftKey = -2, kSignKey = -1;

const char* LabelOf(int k) { return static_cast<const char*>(KeyLabelTable[k].data); }

// What a key does by its label: an action's code (0 for none), kShiftKey
// for "SHIFT" and "SFT", or kSignKey for a key that gives a sign of its
// label.
int ActionOf(const char* label) {
    auto is = [label](const char* s) { return std::strcmp(label, s) == 0; };
    if (is("ESC")) return KeyCodeEscape;
    if (is("ENTR") || is("\x81\xa5")) return KeyCodeEnter;  // "ENTR", "▼"
    if (is("TAB") || is("CTRL")) return 0;
    if (is("BS")) return KeyCodeBs;
    if (is("\x81\xa9")) return KeyCodeLeft;   // ←
    if (is("\x81\xaa")) return KeyCodeUp;     // ↑
    if (is("\x81\xab")) return KeyCodeDown;   // ↓
    if (is("\x81\xa8")) return KeyCodeRight;  // →
    if (is("SHIFT") || is("SFT")) return kShiftKey;
    return kSignKey;
}

void Flash(int k, bool clicked) {
    const ButtonRect& key = KeyTable[k];
    FlashKey(key.x1 + kX, key.y1 + kY, key.x2 + kX, key.y2 + kY, clicked);
}

// The key labelled `label`.
int KeyLabelled(const char* label) {
    int k = 0;
    while (KeyTable[k].kind != KindEnd && std::strcmp(LabelOf(k), label) != 0) ++k;
    return k;
}

// The key that gives the sign c: its first sign, else its second.
int KeyWithSign(char c) {
    for (int second = 0; second < 2; ++second)
        for (int k = 0; KeyTable[k].kind != KindEnd; ++k) {
            const char* label = LabelOf(k);
            if (ActionOf(label) == kSignKey && label[0] && label[second] == c) return k;
        }
    return -1;
}

// The real keyboard's editing keys and the keys they stand for.
struct TypedAction {
    uint16_t key;
    const char* label;
};
const TypedAction kTypedActions[] = {
    {KeyEsc, "ESC"},          {KeyReturn, "ENTR"},      {KeyBs, "BS"},           {KeyTab, "TAB"},
    {KeyLeft, "\x81\xa9"},    {KeyUp, "\x81\xaa"},      {KeyDown, "\x81\xab"},   {KeyRight, "\x81\xa8"},  // ← ↑ ↓ →
};

// A key of the real keyboard as the keyboard's own: the key that stands for
// it flashes, and the code it gives comes back; -1 for one it has not. A
// letter gives its capital, a sign itself (the host's SHIFT has given the
// second sign of a key already), whatever the keyboard's own shift shows.
int TypeKey(uint16_t e) {
    const uint16_t key = TypedKey(e);
    for (const TypedAction& a : kTypedActions)
        if (key == a.key) {
            Flash(KeyLabelled(a.label), false);
            return ActionOf(a.label);
        }
    if (key < ' ' || key > '~') return -1;
    const char c = key >= 'a' && key <= 'z' ? char(key - 'a' + 'A') : char(key);
    const int k = KeyWithSign(c);
    if (k < 0) return -1;
    Flash(k, false);
    return uint8_t(c);
}

}  // namespace

int HitKey() {
    int16_t mx, my;
    GetPointerPos(&mx, &my);
    int k = 0;
    if (mx >= kX && mx <= 547 && my >= kY && my <= 217)
        while (KeyTable[k].kind != KindEnd && !HitsRect(KeyTable[k], mx - kX, my - kY)) ++k;
    if (mx < kX || mx > 547 || my < kY || my > 217 || KeyTable[k].kind == KindEnd) {
        WaitRelease();
        return 0;
    }
    Flash(k, true);
    const char* label = LabelOf(k);
    const int action = ActionOf(label);
    if (action == kShiftKey) {
        ScreenKeyboard.KeyShift = int16_t(!ScreenKeyboard.KeyShift);
        PaintShiftIndicator();
        return 0;
    }
    if (action != kSignKey) return action;
    return uint8_t(ScreenKeyboard.KeyShift && label[1] ? label[1] : label[0]);
}

int OnScreenKeyboard(char* text, int limit, int x1, int x2, int y, int textColour, int shadow, int background) {
    HidePointer();
    const int handle = OpenWindow(kX, kY, 547, 217, nullptr, 1, -1, 13);
    if (handle < 0) {
        PutText(4, 24, Say(Msg::WindowOpenFailed), 1);
        ShowPointer();
        return -1;
    }
    const int16_t keptShape = Pointer.PointerShape;
    Pointer.PointerShape = kKeyboardPointer;
    DrawButtonTable(kX, kY, KeyTable);
    DrawButtonTable(kX, kY, KeyLabelTable);
    ShowPointer();
    // Shift stays as the last keyboard left it; its square says so.
    PaintShiftIndicator();

    DrawNameField(text, x1, x2, y, textColour, shadow, background);
    ScreenKeyboard.KeyCursor = int16_t(std::strlen(text));
    VsyncCount = 0;
    for (;;) {
        if (VsyncCount >= 20) {
            VsyncCount = 0;
            ToggleCursor(x1, y, ScreenKeyboard.KeyCursor);
        }
        // Leaving gives the name up, as "ESC" does.
        if (LeaveRequested()) {
            text[0] = '\0';
            break;
        }
        uint16_t e = PollEvent();
        if (e == 0) {
            WaitFrames(1);
            continue;
        }
        int code;
        if (IsMouseEvent(e) && (e & EvLeftPress))
            code = HitKey();
        else if ((code = TypeKey(e)) < 0)
            continue;
        if (LeaveRequested()) code = KeyCodeEscape;
        ApplyKey(code, text, limit);
        DrawNameField(text, x1, x2, y, textColour, shadow, background);
        if (code == KeyCodeEnter || code == KeyCodeEscape) break;
    }

    DrainEvents();
    HidePointer();
    Pointer.PointerShape = keptShape;
    const int closed = CloseWindow(handle);
    ShowPointer();
    if (closed < 0) {
        PutText(4, 24, Say(Msg::WindowCloseFailed), 1);
        return -1;
    }
    return int(std::strlen(text));
}
