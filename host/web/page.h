#pragma once
// What the page (jube_library.js and page.js) does for the host: its clock,
// the wait that gives the browser the processor, the canvas, the sound
// queue, the title, a requested bank's opening. All on the page's one thread.
#include <cstdint>

extern "C" {
// Gives the processor to the browser for up to `ms` milliseconds; input from
// the page ends the wait early. The editor's call stack is kept meanwhile
// (Asyncify).
void jube_wait(int ms);
// Draws a 640 x 400 RGBA picture (rows from the top) on the canvas.
void jube_present(const uint8_t* rgba);
// Samples of the speaker, 48,000 Hz mono, `first` the number rendered
// before them: to the sound queue once audio runs, and to a test's capture.
void jube_sound(const int16_t* samples, int count, double first);
// The bank's name for the page's title (UTF-8, empty for none), and whether
// the bank has changes that are not saved.
void jube_title(const char* utf8, int unsaved);
// The main loop took the page's request to open a bank file: the load's
// result (0 opened).
void jube_opened(int result);
// The editor has returned with this status.
void jube_ended(int status);
}
