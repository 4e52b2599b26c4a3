#pragma once
// The connection to the display that a window's events come on.
#include <SDL.h>

// Its file descriptor, for an X display; -1 for any other video driver.
int DisplayConnectionFd(SDL_Window* window);
