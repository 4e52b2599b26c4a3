#pragma once
// The window: the composed screen at an integer scale with square pixels,
// centred on black whatever size the window has. The picture is scaled here
// into the window's own surface (shared memory with an X server), and only
// the spans of rows that changed are handed to the display: no renderer, so
// no GL library and none of its threads.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

class Window {
public:
    ~Window();
    // Opens the window centred on the usable area of its screen at `scale`,
    // or, for 0, at the largest whole scale whose window fits that area (at
    // least 1). A scale that does not fit is reduced to the largest that
    // does, and `note` then says so. False with the reason in `error` when
    // no window can be made.
    bool Open(int scale, std::string& error, std::string* note = nullptr);
    // The scale the window opened at.
    int OpenScale() const { return openScale_; }
    void SetTitle(const std::string& utf8);
    // Shows a 640 x 400 RGB picture (rows from the top). `rows` (400 flags)
    // names the rows that may have changed since the last picture; null for
    // all. The picture stays the caller's: it is read again when the window
    // needs all of it (after a change of size).
    void Present(const uint8_t* rgb, const uint8_t* rows = nullptr);
    // Shows the last picture again (the window was exposed or resized).
    void Refresh();
    // The screen pixel under a window position, clamped to the screen.
    void ToScreen(int wx, int wy, int& x, int& y) const;
    // The host's cursor shows only outside the picture.
    void TrackCursor(int wx, int wy);
    // Where the host's pointer is, in window coordinates; false when it is
    // not over the window.
    bool PointerInWindow(int& wx, int& wy) const;
    Uint32 Id() const { return SDL_GetWindowID(window_); }
    // The file descriptor of the connection to an X display, -1 for any
    // other video driver.
    int ConnectionFd() const;

private:
    SDL_Rect PictureRect() const;  // in output pixels
    SDL_Point ToOutput(int wx, int wy) const;
    void OutputSize(int& w, int& h) const;
    // The window's surface; true with `fresh` when it is new (the first, or
    // after a change of size) and so needs the whole picture.
    SDL_Surface* Surface(bool& fresh);
    void DrawAll(SDL_Surface* s);
    void DrawSpan(SDL_Surface* s, const SDL_Rect& picture, int y, int x0, int x1);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's, as last drawn on
    int surfaceW_ = 0, surfaceH_ = 0;
    const uint8_t* rgb_ = nullptr;    // the last picture given
    std::vector<uint8_t> shown_;      // the picture as the surface has it
    std::vector<SDL_Rect> rects_;
    int openScale_ = 0;
    int cursorShown_ = -1;
};
