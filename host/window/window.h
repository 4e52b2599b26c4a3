#pragma once
// The window: the composed screen at an integer scale with square pixels,
// centred on black whatever size the window has.
#include <SDL.h>

#include <cstdint>
#include <string>

class Window {
public:
    ~Window();
    // False with the reason in `error` when no window can be made.
    bool Open(int scale, std::string& error);
    void SetTitle(const std::string& utf8);
    // Shows a 640 x 400 RGB picture (rows from the top).
    void Present(const uint8_t* rgb);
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
    void Draw();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool hasPicture_ = false;
    int cursorShown_ = -1;
};
