#pragma once
// What the page (jube_library.js and page.js) does for the host: its clock,
// the wait that gives the browser the processor, the canvas, the sound
// queue, the title. All on the page's one thread.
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
// The page's title, UTF-8.
void jube_title(const char* utf8);
// The editor has returned with this status.
void jube_ended(int status);
}
