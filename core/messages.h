#pragma once
// The texts that the editor shows, each in the original's Shift-JIS and in
// English; the -e switch shows the English at the same places.

// A text in both languages. A "%s" stands for a name: the same in both
// forms, or told by the English alone. room: the half-width cells that the
// text's place holds, the name left out; kRoomOfOriginal where the English
// must cover no more than the Shift-JIS does (a message row, which the next
// message writes over from its start, or a list box).
struct Message {
    const char* sjis;
    const char* english;
    int room;
};
constexpr int kRoomOfOriginal = 0;

enum class Msg {
    CannotOpenBank,     // a failed load: row 24 of the load list, row 3 at start
    CannotSaveBank,     // a failed save: row 24
    WindowOpenFailed,   // row 24
    WindowCloseFailed,  // row 24
    NoSuchFile,         // the load's messages, row 23
    CannotRead,
    CannotOpen,
    CannotSet,
    CannotDelete,       // the save's messages, row 23
    CannotRename,
    CannotCreate,
    WriteFailed,
    OldFileKeptIn,      // the save's notes, row 22
    InTheWay,
    NoFiles,            // the load list's box
    NoMemoryForList,
    NoMemory,           // the comment store: row 24 and standard output
    FreeMemory,         // the version window's label
    Title,              // the title bar, left of the bank title's strip
    NameTooLong,        // the command line, standard output
    PatternFileError,   // start-up, standard output
    BgmInitError,
    UnsavedOnQuit,      // row 24 while the quit question waits
    UnsavedOnLoad,      // row 24 while the load list waits
    Count
};

extern const Message kMessages[int(Msg::Count)];

// The text of m in the language that the command line chose.
const char* Say(Msg m);
